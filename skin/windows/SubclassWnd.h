// Hooks that intercept the messages of any window in front of its own procedure. Several hooks may
// sit on one window: they form a chain, newest first, and each passes on what it does not want.
// Hooks come off by themselves when the window is destroyed.
#pragma once

#include "platform/Platform.h"

class CHookMap;

class CSubclassWnd : public CObject {
 public:
  CSubclassWnd() = default;
  ~CSubclassWnd() override;

  static const CRuntimeClass* GetThisClass();
  virtual const CRuntimeClass* GetRuntimeClass() const;

  // Attach with the window's handle (null pointer: detach).
  virtual BOOL AttachWnd(CWnd* pWnd);
  // With a handle: hook that window in front of its procedure and earlier hooks (an attached hook
  // comes off its window first). With null: come off.
  virtual BOOL Attach(HWND hWnd);
  virtual BOOL IsAttached() const;

  // Derived hooks override this, handle what they want and call Default() for the rest.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Passes the message being handled now to the next hook, or to the window's own procedure.
  LRESULT Default();

  HWND m_hWnd = nullptr;
  WNDPROC m_pOldWndProc = nullptr;  // the window's procedure before the chain's first hook
  CSubclassWnd* m_pNext = nullptr;  // the hook attached just before this one

 private:
  LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam);
  friend class CHookMap;
};

// The window procedure installed on hooked windows.
LRESULT CALLBACK HookedWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
