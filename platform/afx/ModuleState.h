// Module states: which module's instance and resources the class library works with on this thread.
// The program and each library that uses the class library keep their own state; every entry point of
// such a library switches to its state for the duration of the call with AFX_MANAGE_STATE.
#pragma once

#include "platform/base/Types.h"

struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;  // null: the program
  HINSTANCE m_hCurrentResourceHandle = nullptr;  // null: the instance
};

// The program's state, current on every thread that has not switched.
PLATFORM_API AFX_MODULE_STATE* AfxGetAppModuleState();
PLATFORM_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes `state` (null: the program's) current on this thread; returns the state it replaces.
PLATFORM_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

// The state of the binary this is compiled into: outside the layer everything has hidden visibility,
// so the program and each library get their own copy of this function and its state.
inline AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : previous_(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(previous_); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};

// Named after the line so that a nested switch does not shadow an outer one.
#define AFX_STATE_NAME2(line) afxManagedState##line
#define AFX_STATE_NAME(line) AFX_STATE_NAME2(line)
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 AFX_STATE_NAME(__LINE__)(state)
