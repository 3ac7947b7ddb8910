// Objects behind HANDLE values (threads, events, open files). A handle is a
// reference: the object lives until its last handle is closed and, for a thread,
// until the thread has ended.
#pragma once

#include <memory>

#include "platform/base/Types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 0x00000103u

class PLATFORM_API KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject();
  // Waits up to ms milliseconds (INFINITE: forever) for the object to be signalled.
  virtual bool Wait(DWORD ms);
};

// A new handle that refers to the object.
PLATFORM_API HANDLE MakeHandle(std::shared_ptr<KernelObject> object);
// The object of a live handle, or null for a closed or foreign value.
PLATFORM_API std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

PLATFORM_API BOOL CloseHandle(HANDLE handle);
PLATFORM_API DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

PLATFORM_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                                 LPCSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEventA(security, manualReset, initialState, name);
}
PLATFORM_API BOOL SetEvent(HANDLE event);
PLATFORM_API BOOL ResetEvent(HANDLE event);
