// The process-wide map from a hooked window to its newest hook.
#pragma once

#include <vector>

#include "platform/Platform.h"

class CSubclassWnd;

class CHookMap : public CMapPtrToPtr {
 public:
  static CHookMap& GetHookMap();

  // Puts the hook in front of the window's chain; the first hook replaces the window's procedure.
  void Add(HWND hWnd, CSubclassWnd* pHook);
  // Takes the hook out of its window's chain; the last one gives the window its procedure back.
  void Remove(CSubclassWnd* pHook);
  // Detaches every hook of the window.
  void RemoveAll(HWND hWnd);
  // The window's newest hook, or null.
  CSubclassWnd* Lookup(HWND hWnd) const;

  // A hook that is going away: hooks that came off while handling a message keep a link to the
  // hook after them so they can still pass that message on; that link moves past pHook.
  void Forget(CSubclassWnd* pHook);

 private:
  CHookMap() = default;
  // Hooks that came off their window but may still be passing a message on.
  std::vector<CSubclassWnd*> detached_;
};
