#include "platform/afx/Wnd.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/DataExchange.h"
#include "platform/afx/Dc.h"
#include "platform/afx/DialogManager.h"
#include "platform/afx/WinApp.h"
#include "platform/base/Module.h"

namespace {

std::mutex g_mapLock;
std::map<HWND, CWnd*> g_permanent;
// Original procedures of subclassed windows whose object is being deleted: the window's last messages
// go on to them, so the control still frees its own state.
std::map<HWND, WNDPROC> g_orphanSuper;
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_temporary;
thread_local MSG t_current{};
thread_local CWnd* t_hookCreate = nullptr;
thread_local UINT t_ctlColorKind = 0;

// The part of an owner-draw record the reflection reads.
struct DrawItemHeader {
  UINT ctlType, ctlId, itemId, itemAction, itemState;
  HWND hwndItem;
};  // takes the window over on its first message
CWnd* g_mainWnd = nullptr;

// The part of a WM_NOTIFY header the dispatcher reads.
struct NotifyHeader {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id) {
  for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e != nullptr && e->pfn != nullptr; ++e) {
      UINT message = e->pRegistered != nullptr ? *e->pRegistered : e->nMessage;
      if (message != msg || e->nCode != code) continue;
      if ((msg == WM_COMMAND || msg == WM_NOTIFY) && (id < e->nID || id > e->nLastID)) continue;
      return e;
    }
  }
  return nullptr;
}

}  // namespace

CWnd::~CWnd() {
  if (m_hWnd == nullptr) return;
  HWND h = m_hWnd;
  if (m_pfnSuper != nullptr && ::IsWindow(h)) {
    std::lock_guard<std::mutex> g(g_mapLock);
    g_orphanSuper[h] = m_pfnSuper;
  }
  Detach();
  if (::IsWindow(h)) ::DestroyWindow(h);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  std::lock_guard<std::mutex> g(g_mapLock);
  auto it = g_permanent.find(hwnd);
  return it == g_permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (CWnd* p = FromHandlePermanent(hwnd)) return p;
  // Stale temporaries of destroyed windows are replaced when a handle is seen again.
  auto& slot = t_temporary[hwnd];
  if (!slot) slot = std::make_unique<CWnd>();
  slot->m_hWnd = hwnd;
  return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || m_hWnd != nullptr) return FALSE;
  std::lock_guard<std::mutex> g(g_mapLock);
  if (g_permanent.count(hwnd) != 0) return FALSE;
  g_permanent[hwnd] = this;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h != nullptr) {
    std::lock_guard<std::mutex> g(g_mapLock);
    auto it = g_permanent.find(h);
    if (it != g_permanent.end() && it->second == this) g_permanent.erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!::IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND c = parent != nullptr ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return c != nullptr && SubclassWindow(c);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  if (m_pfnSuper != nullptr) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  t_hookCreate = this;
  HWND h = ::CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                             GetModuleHandleA(nullptr), param);
  t_hookCreate = nullptr;
  if (h == nullptr) return FALSE;
  return m_hWnd == h || SubclassWindow(h);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rc, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, parent != nullptr ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CWnd::DestroyWindow() {
  return m_hWnd != nullptr && ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (!OnWndMsg(msg, w, l, &r)) r = DefWindowProc(msg, w, l);
  return r;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, msg, w, l);
  return ::DefWindowProcA(m_hWnd, msg, w, l);
}

LRESULT CWnd::Default() {
  return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  LRESULT r = 0;
  if (msg == WM_COMMAND) {
    if (!OnCommand(w, l)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    if (!OnNotify(w, l, &r)) return FALSE;
    *result = r;
    return TRUE;
  }
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    UINT saved = t_ctlColorKind;
    t_ctlColorKind = msg - WM_CTLCOLORMSGBOX;
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), AFX_WM_CTLCOLOR, 0, 0);
    LRESULT brush = 0;
    if (e != nullptr) brush = e->pfn(this, w, l);
    else brush = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(w)),
                                                      FromHandle(reinterpret_cast<HWND>(l)), t_ctlColorKind));
    t_ctlColorKind = saved;
    *result = brush;
    return TRUE;
  }
  if (msg >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && msg <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {
    t_ctlColorKind = msg - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX;
    msg = WM_REFLECT_BASE + AFX_WM_CTLCOLOR;
  }
  if (msg == WM_MEASUREITEM && l != 0 && FindEntry(GetMessageMap(), WM_MEASUREITEM, 0, 0) == nullptr) {
    OnMeasureItem(static_cast<int>(w), reinterpret_cast<MEASUREITEMSTRUCT*>(l));
    *result = TRUE;
    return TRUE;
  }
  if (msg == WM_DRAWITEM && l != 0 && FindEntry(GetMessageMap(), WM_DRAWITEM, 0, 0) == nullptr) {
    OnDrawItem(static_cast<int>(w), reinterpret_cast<DRAWITEMSTRUCT*>(l));
    *result = TRUE;
    return TRUE;
  }
  UINT code = 0;
  if (msg == WM_REFLECT_BASE + WM_COMMAND) code = HIWORD(w);
  if (msg == WM_REFLECT_BASE + WM_NOTIFY && l != 0) code = reinterpret_cast<const NotifyHeader*>(l)->code;
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), msg, code, 0);
  if (e == nullptr) return FALSE;
  *result = e->pfn(this, w, l);
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM w, LPARAM l) {
  auto control = reinterpret_cast<HWND>(l);
  LRESULT r = 0;
  if (control != nullptr) {
    CWnd* child = FromHandlePermanent(control);
    if (child != nullptr && child != this && child->OnChildNotify(WM_COMMAND, w, l, &r)) return TRUE;
  }
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, control != nullptr ? HIWORD(w) : 0, LOWORD(w));
  if (e == nullptr) return FALSE;
  e->pfn(this, w, l);
  return TRUE;
}

BOOL CWnd::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NotifyHeader*>(l);
  if (hdr == nullptr) return FALSE;
  CWnd* child = FromHandlePermanent(hdr->hwndFrom);
  if (child != nullptr && child != this && child->OnChildNotify(WM_NOTIFY, w, l, result)) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom));
  if (e == nullptr) return FALSE;
  *result = e->pfn(this, w, l);
  return TRUE;
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  bool reflectable = msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_DRAWITEM || msg == WM_MEASUREITEM ||
                     (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
  if (!reflectable) return FALSE;
  return OnWndMsg(WM_REFLECT_BASE + msg, w, l, result);
}

UINT AfxCtlColorKind() {
  return t_ctlColorKind;
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HWND h = control != nullptr ? control->m_hWnd : nullptr;
  CWnd* child = h != nullptr && h != m_hWnd ? FromHandlePermanent(h) : nullptr;
  LRESULT r = 0;
  UINT msg = WM_CTLCOLORMSGBOX + kind;
  WPARAM w = reinterpret_cast<WPARAM>(dc != nullptr ? dc->m_hDC : nullptr);
  if (child != nullptr && child->OnChildNotify(msg, w, reinterpret_cast<LPARAM>(h), &r) && r != 0)
    return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(DefWindowProc(msg, w, reinterpret_cast<LPARAM>(h)));
}

void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item) {
  auto* header = reinterpret_cast<DrawItemHeader*>(item);
  CWnd* child = header != nullptr ? FromHandlePermanent(header->hwndItem) : nullptr;
  LRESULT r = 0;
  if (child != nullptr && child != this &&
      child->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(header->ctlId), reinterpret_cast<LPARAM>(item), &r))
    return;
  Default();
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
  return GetThisMessageMap();
}

const CRuntimeClass* CWnd::GetThisClass() {
  static const CRuntimeClass record = {"CWnd", static_cast<int>(sizeof(CWnd)), nullptr, nullptr};
  return &record;
}

const CRuntimeClass* CWnd::GetRuntimeClass() const {
  return GetThisClass();
}

void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnDestroy() {
  Default();
}
void CWnd::OnClose() {
  Default();
}
void CWnd::OnPaint() {
  Default();
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
  Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
  Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
  Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
  return Default();
}
int CWnd::OnCreate(LPCREATESTRUCT) {
  return static_cast<int>(Default());
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM) {
  Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
  return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnDropFiles(HDROP) {
  Default();
}
void CWnd::OnSettingChange(UINT, LPCSTR) {
  Default();
}
void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
  // Menus have no control to reflect to (their id is 0).
  HWND control = id != 0 ? ::GetDlgItem(m_hWnd, id) : nullptr;
  CWnd* child = control != nullptr ? FromHandlePermanent(control) : nullptr;
  LRESULT r = 0;
  if (child != nullptr && child != this &&
      child->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(item), &r))
    return;
  Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
  Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint) {
  Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
  return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) {
  return Default();
}
void CWnd::OnSysColorChange() {
  Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
  Default();
}
void CWnd::OnNcPaint() {
  Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
  return static_cast<BOOL>(Default());
}
void CWnd::OnNcDestroy() {
  Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
  Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
  Default();
}
void CWnd::OnSizing(UINT, LPRECT) {
  Default();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const AfxUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::SendMessage(UINT msg, WPARAM w, LPARAM l) const {
  return ::SendMessageA(m_hWnd, msg, w, l);
}
BOOL CWnd::PostMessage(UINT msg, WPARAM w, LPARAM l) const {
  return ::PostMessageA(m_hWnd, msg, w, l);
}
CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}
int CWnd::GetDlgCtrlID() const {
  return ::GetDlgCtrlID(m_hWnd);
}
CWnd* CWnd::GetParent() const {
  return FromHandle(::GetParent(m_hWnd));
}
void CWnd::SetWindowText(LPCSTR text) {
  ::SetWindowTextA(m_hWnd, text);
}
int CWnd::GetWindowText(LPSTR text, int maxCount) const {
  return ::GetWindowTextA(m_hWnd, text, maxCount);
}
void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, text.GetBuffer(n + 1), n + 1);
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const {
  return ::GetWindowTextLengthA(m_hWnd);
}
void CWnd::SetDlgItemText(int id, LPCSTR text) {
  ::SetDlgItemTextA(m_hWnd, id, text);
}
int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  HWND c = ::GetDlgItem(m_hWnd, id);
  if (c != nullptr) FromHandle(c)->GetWindowText(text);
  return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) {
  ::CheckDlgButton(m_hWnd, id, check);
}
UINT CWnd::IsDlgButtonChecked(int id) const {
  return ::IsDlgButtonChecked(m_hWnd, id);
}
void CWnd::GetWindowRect(LPRECT rect) const {
  ::GetWindowRect(m_hWnd, rect);
}
void CWnd::GetClientRect(LPRECT rect) const {
  ::GetClientRect(m_hWnd, rect);
}
void CWnd::ClientToScreen(LPPOINT point) const {
  ::ClientToScreen(m_hWnd, point);
}
void CWnd::ScreenToClient(LPPOINT point) const {
  ::ScreenToClient(m_hWnd, point);
}
void CWnd::ScreenToClient(LPRECT rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
BOOL CWnd::ShowWindow(int cmd) {
  return ::ShowWindow(m_hWnd, cmd);
}
BOOL CWnd::EnableWindow(BOOL enable) {
  return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
  return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const {
  return ::IsWindowVisible(m_hWnd);
}
void CWnd::Invalidate(BOOL erase) {
  ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::UpdateWindow() {
  ::UpdateWindow(m_hWnd);
}
CWnd* CWnd::SetFocus() {
  return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
  return FromHandle(::GetFocus());
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, id, elapseMs, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
  return ::KillTimer(m_hWnd, id);
}
DWORD CWnd::GetStyle() const {
  return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
  return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD old = GetStyle();
  DWORD now = (old & ~remove) | add;
  if (now == old) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
void CWnd::SetFont(HFONT font, BOOL redraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}
HFONT CWnd::GetFont() const {
  return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  MSG saved = t_current;
  t_current = MSG{hwnd, msg, w, l, 0, {0, 0}};
  LRESULT r = wnd->WindowProc(msg, w, l);
  t_current = saved;
  if (msg == WM_NCDESTROY) {
    // The end of the main window ends the program's run loop.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      PostQuitMessage(0);
    }
    // The previous procedure has seen the message by now; the object lets go of the handle.
    wnd->m_pfnSuper = nullptr;
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return r;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr && t_hookCreate != nullptr && t_hookCreate->m_hWnd == nullptr) {
    wnd = t_hookCreate;
    t_hookCreate = nullptr;
    wnd->Attach(hwnd);
  }
  if (wnd == nullptr) {
    WNDPROC super = nullptr;
    {
      std::lock_guard<std::mutex> g(g_mapLock);
      auto it = g_orphanSuper.find(hwnd);
      if (it != g_orphanSuper.end()) {
        super = it->second;
        if (msg == WM_NCDESTROY) g_orphanSuper.erase(it);
      }
    }
    return super ? ::CallWindowProcA(super, hwnd, msg, w, l) : ::DefWindowProcA(hwnd, msg, w, l);
  }
  return AfxCallWndProc(wnd, hwnd, msg, w, l);
}

BOOL AfxPreTranslateMessage(MSG* msg, HWND stopAt) {
  for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
    if (h == stopAt) break;
  }
  return FALSE;
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd != nullptr) return app->m_pMainWnd;
  std::lock_guard<std::mutex> g(g_mapLock);
  return g_mainWnd;
}

void AfxSetMainWnd(CWnd* wnd) {
  std::lock_guard<std::mutex> g(g_mapLock);
  g_mainWnd = wnd;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  char path[4096] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '/');
  CWnd* main = AfxGetMainWnd();
  HWND owner = ::GetActiveWindow();
  if (owner == nullptr && main != nullptr) owner = main->m_hWnd;
  CWinApp* app = AfxGetApp();
  LPCSTR caption = app != nullptr ? app->m_pszAppName : slash != nullptr ? slash + 1 : path;
  return ::MessageBoxA(owner, text, caption, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(textId);
  return AfxMessageBox(text, type, helpId);
}
