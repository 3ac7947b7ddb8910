#include "skin/windows/SubclassWnd.h"

#include "platform/afx/ModuleState.h"
#include "skin/paint/SkinProfile.h"
#include "skin/windows/HookMap.h"

namespace {

// The message being handled now on this thread, for Default().
struct CurrentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

thread_local CurrentMessage t_current;

const AfxClassInit kRegisterSubclassWnd(CSubclassWnd::GetThisClass());

}  // namespace

const CRuntimeClass* CSubclassWnd::GetThisClass() {
  static const CRuntimeClass record = {"CSubclassWnd", static_cast<int>(sizeof(CSubclassWnd)), nullptr,
                                       &CWnd::GetThisClass};
  return &record;
}

const CRuntimeClass* CSubclassWnd::GetRuntimeClass() const {
  return GetThisClass();
}

CSubclassWnd::~CSubclassWnd() {
  if (IsAttached()) CSubclassWnd::Attach(nullptr);
  CHookMap::GetHookMap().Forget(this);
}

BOOL CSubclassWnd::AttachWnd(CWnd* pWnd) {
  return Attach(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr);
}

BOOL CSubclassWnd::Attach(HWND hWnd) {
  if (hWnd != nullptr) {
    // Attaching again without detaching would link the hook to itself; move it instead.
    if (m_hWnd != nullptr) CHookMap::GetHookMap().Remove(this);
    CHookMap::GetHookMap().Add(hWnd, this);
    m_hWnd = hWnd;
    return TRUE;
  }
  if (m_hWnd != nullptr) CHookMap::GetHookMap().Remove(this);
  // The next link and the old procedure stay, so a message being handled can still be passed on.
  m_hWnd = nullptr;
  return TRUE;
}

BOOL CSubclassWnd::IsAttached() const {
  return m_hWnd != nullptr;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return PassOn(message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
  return PassOn(t_current.message, t_current.wParam, t_current.lParam);
}

LRESULT CSubclassWnd::PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNext != nullptr) return m_pNext->WindowProc(message, wParam, lParam);
  HWND hWnd = m_hWnd != nullptr ? m_hWnd : t_current.hwnd;
  if (m_pOldWndProc == nullptr) return DefWindowProc(hWnd, message, wParam, lParam);
  return CallWindowProc(m_pOldWndProc, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK HookedWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(GetSkinProfile().hooksUseStaticModuleState ? AfxGetStaticModuleState()
                                                              : AfxGetModuleState());
  const CurrentMessage saved = t_current;
  t_current = {hWnd, message, wParam, lParam};
  CHookMap& map = CHookMap::GetHookMap();
  LRESULT result = 0;
  CSubclassWnd* newest = map.Lookup(hWnd);
  if (newest == nullptr) {
    // Some other code put this procedure back after the last hook came off.
    result = DefWindowProc(hWnd, message, wParam, lParam);
  } else if (message == WM_NCDESTROY) {
    // The hooks never see the last message; the window's own procedure does.
    const WNDPROC own = newest->m_pOldWndProc;
    map.RemoveAll(hWnd);
    result = own != nullptr ? CallWindowProc(own, hWnd, message, wParam, lParam)
                            : DefWindowProc(hWnd, message, wParam, lParam);
  } else {
    result = newest->WindowProc(message, wParam, lParam);
  }
  t_current = saved;
  return result;
}
