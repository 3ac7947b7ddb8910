#include "skin/windows/HookMap.h"

#include <algorithm>

#include "skin/windows/SubclassWnd.h"

CHookMap& CHookMap::GetHookMap() {
  // Never destroyed, so hooks that outlive static destruction can still come off safely.
  static CHookMap* map = new CHookMap;
  return *map;
}

CSubclassWnd* CHookMap::Lookup(HWND hWnd) const {
  void* hook = nullptr;
  if (!CMapPtrToPtr::Lookup(hWnd, hook)) return nullptr;
  return static_cast<CSubclassWnd*>(hook);
}

void CHookMap::Add(HWND hWnd, CSubclassWnd* pHook) {
  Forget(pHook);
  pHook->m_pNext = Lookup(hWnd);
  SetAt(hWnd, pHook);
  if (pHook->m_pNext != nullptr) {
    pHook->m_pOldWndProc = pHook->m_pNext->m_pOldWndProc;
    return;
  }
  pHook->m_pOldWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedWindowProc)));
}

void CHookMap::Remove(CSubclassWnd* pHook) {
  HWND hWnd = pHook->m_hWnd;
  CSubclassWnd* newest = Lookup(hWnd);
  if (newest == nullptr) return;
  if (newest != pHook) {
    CSubclassWnd* before = newest;
    while (before != nullptr && before->m_pNext != pHook) before = before->m_pNext;
    if (before == nullptr) return;  // not in this window's chain
    before->m_pNext = pHook->m_pNext;
  } else if (pHook->m_pNext != nullptr) {
    SetAt(hWnd, pHook->m_pNext);
  } else {
    RemoveKey(hWnd);
    SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pHook->m_pOldWndProc));
  }
  // Hooks that came off earlier and pointed at this one now pass on past it.
  Forget(pHook);
  detached_.push_back(pHook);
}

void CHookMap::RemoveAll(HWND hWnd) {
  while (CSubclassWnd* hook = Lookup(hWnd)) {
    const INT_PTR before = GetCount();
    hook->Attach(nullptr);
    // A derived Attach that refused to come off must not stall the window's destruction.
    if (Lookup(hWnd) == hook && GetCount() == before) Remove(hook);
    if (Lookup(hWnd) == hook) break;
  }
}

void CHookMap::Forget(CSubclassWnd* pHook) {
  for (CSubclassWnd* d : detached_) {
    if (d->m_pNext == pHook) d->m_pNext = pHook->m_pNext;
  }
  detached_.erase(std::remove(detached_.begin(), detached_.end(), pHook), detached_.end());
}
