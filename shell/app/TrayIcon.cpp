/*
 * Wraps one notification-area icon. m_tnd holds what is sent to the shell, and each instance's
 * hidden popup window gets timer, shell-restart, setting-change and click messages. TrayWindowProc
 * routes these through one global pointer. m_bRemoved means not in the shell, m_bHidden means not
 * shown and not updated, and m_bShowPending means add again when the shell restarts. The icon,
 * tip, notify-window and callback setters return FALSE until Create enables the instance. The free
 * helpers at the end locate the tray and take windows off the taskbar or bring them back.
 */
#include "shell/app/TrayIcon.h"

#include <cstring>
#include <ctime>

UINT g_uTaskbarCreatedMsg = RegisterWindowMessageA("TaskbarCreated");

namespace {

constexpr char kTrayClass[] = "TrayIconClass";
// The full set sent with every add; the setters overwrite uFlags with a single flag, so Create
// keeps this set in m_uCreationFlags.
constexpr UINT kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

// The window procedure reaches the process's tray instance through this pointer.
CTrayIcon* g_pTrayIcon = nullptr;

// Zero-fills, then copies at most 63 characters, so the tip is always terminated; a null text
// leaves it empty.
void CopyTip(char (&tip)[CTrayIcon::kMaxTipLength], LPCSTR text) {
  std::memset(tip, 0, sizeof tip);
  if (text != nullptr) std::strncpy(tip, text, sizeof tip - 1);
}

bool ShellNotify(DWORD message, NOTIFYICONDATAA* data) {
  return Shell_NotifyIconA(message, data) != FALSE;
}

}  // namespace

CTrayIcon::CTrayIcon() {
  Initialise();
}

CTrayIcon::CTrayIcon(HINSTANCE hInstance, HWND hNotify, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon,
                     UINT uID, BOOL bHidden) {
  Initialise();
  Create(hInstance, hNotify, uCallbackMessage, pszTip, hIcon, uID, bHidden);
}

// The icon is removed while its window still exists. The global pointer is cleared only when it
// still names this instance, since a later instance may have taken it.
CTrayIcon::~CTrayIcon() {
  RemoveIcon();
  RemoveListIcons();
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  if (g_pTrayIcon == this) g_pTrayIcon = nullptr;
}

void CTrayIcon::Initialise() {
  // The most recently initialised instance takes the pointer, so only its window has messages
  // routed.
  g_pTrayIcon = this;
  std::memset(&m_tnd, 0, sizeof m_tnd);
  m_bEnabled = FALSE;
  m_bHidden = TRUE;
  m_bRemoved = TRUE;
  m_bShowPending = FALSE;
  m_DefaultMenuItemID = 0;
  m_DefaultMenuItemByPos = TRUE;
}

BOOL CTrayIcon::Create(HINSTANCE hInstance, HWND hNotify, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon,
                       UINT uID, BOOL bHidden) {
  // Every desktop this system runs on postdates the notification area's version 4 interface.
  m_bEnabled = TRUE;
  m_hInstance = hInstance;
  WNDCLASSA wc{};
  if (!GetClassInfoA(hInstance, kTrayClass, &wc)) {
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = TrayWindowProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kTrayClass;
    RegisterClassA(&wc);
  }
  m_hWnd = CreateWindowExA(0, kTrayClass, "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, hInstance, nullptr);
  m_tnd.cbSize = sizeof m_tnd;
  // When a notify window is given, the shell sends clicks there instead of to TrayWindowProc, and
  // that window must forward them to OnTrayNotification.
  m_tnd.hWnd = hNotify != nullptr ? hNotify : m_hWnd;
  m_tnd.uID = uID;
  m_tnd.hIcon = hIcon;
  m_tnd.uFlags = kIconFlags;
  m_tnd.uCallbackMessage = uCallbackMessage;
  CopyTip(m_tnd.szTip, pszTip);
  m_bHidden = bHidden;
  m_uCreationFlags = m_tnd.uFlags;
  // A hidden start adds nothing: m_bRemoved stays TRUE and nothing is pending, so a later ShowIcon
  // adds the icon.
  if (bHidden) return TRUE;
  const BOOL added = ShellNotify(NIM_ADD, &m_tnd) ? TRUE : FALSE;
  // Not hidden: the user did not hide it, so the shell's next start must bring it back.
  m_bShowPending = m_bRemoved = !added;
  return added;
}

BOOL CTrayIcon::AddIcon() {
  if (!m_bEnabled) return TRUE;
  // An icon still in the shell is removed first, so the add starts from no icon.
  if (!m_bRemoved) RemoveIcon();
  m_tnd.uFlags = m_uCreationFlags;
  if (ShellNotify(NIM_ADD, &m_tnd)) {
    m_bHidden = m_bRemoved = FALSE;
  } else {
    // A failed add leaves the other flags as they were and marks the icon pending for
    // InstallIconPending.
    m_bShowPending = TRUE;
  }
  return !m_bRemoved;
}

BOOL CTrayIcon::RemoveIcon() {
  // Pending is cleared even when nothing is removed, so an icon the caller removed never returns
  // at a shell restart.
  m_bShowPending = FALSE;
  if (!m_bEnabled || m_bRemoved) return TRUE;
  m_tnd.uFlags = 0;
  if (ShellNotify(NIM_DELETE, &m_tnd)) m_bHidden = m_bRemoved = TRUE;
  return m_bRemoved;
}

BOOL CTrayIcon::HideIcon() {
  if (!m_bEnabled || m_bRemoved || m_bHidden) return TRUE;
  return RemoveIcon();
}

BOOL CTrayIcon::ShowIcon() {
  if (m_bRemoved) return AddIcon();
  if (!m_bHidden) return TRUE;
  return AddIcon();
}

BOOL CTrayIcon::MoveToRight() {
  RemoveIcon();
  return AddIcon();
}

void CTrayIcon::InstallIconPending() {
  // Only an icon meant to be visible is reinstalled; m_bHidden then records whether the add
  // worked.
  if (!m_bShowPending || m_bHidden) return;
  m_tnd.uFlags = m_uCreationFlags;
  m_bHidden = ShellNotify(NIM_ADD, &m_tnd) ? FALSE : TRUE;
  // Kept pending when it worked, so that the next restart of the shell adds it again.
  m_bShowPending = TRUE;
}

BOOL CTrayIcon::SetIcon(HICON hIcon) {
  if (!m_bEnabled) return FALSE;
  // Only the icon goes with the modify. While the icon is hidden, the handle just waits in m_tnd
  // and goes out with the next add, which sends all the creation flags.
  m_tnd.uFlags = NIF_ICON;
  m_tnd.hIcon = hIcon;
  if (m_bHidden) return TRUE;
  return ShellNotify(NIM_MODIFY, &m_tnd) ? TRUE : FALSE;
}

BOOL CTrayIcon::SetIcon(LPCSTR lpszIconName) {
  return SetIcon(LoadIconA(m_hInstance, lpszIconName));
}

BOOL CTrayIcon::SetIcon(UINT nIDResource) {
  return SetIcon(MAKEINTRESOURCE(nIDResource));
}

BOOL CTrayIcon::SetStandardIcon(LPCSTR lpIconName) {
  return SetIcon(LoadIconA(nullptr, lpIconName));
}

BOOL CTrayIcon::SetStandardIcon(UINT nIDResource) {
  return SetStandardIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CTrayIcon::GetIcon() const {
  return m_bEnabled ? m_tnd.hIcon : nullptr;
}

BOOL CTrayIcon::SetTooltipText(LPCSTR pszTip) {
  if (!m_bEnabled) return FALSE;
  m_tnd.uFlags = NIF_TIP;
  CopyTip(m_tnd.szTip, pszTip);
  if (m_bHidden) return TRUE;
  return ShellNotify(NIM_MODIFY, &m_tnd) ? TRUE : FALSE;
}

BOOL CTrayIcon::SetTooltipText(UINT nID) {
  char text[kMaxTipLength] = {};
  if (LoadStringA(m_hInstance, nID, text, sizeof text) == 0) return FALSE;
  return SetTooltipText(text);
}

LPCSTR CTrayIcon::GetTooltipText() const {
  if (!m_bEnabled) return nullptr;
  // One buffer serves every instance and call: the next call overwrites the text a caller still
  // holds.
  static char tip[kMaxTipLength];
  std::memcpy(tip, m_tnd.szTip, sizeof tip);
  tip[kMaxTipLength - 1] = '\0';
  return tip;
}

BOOL CTrayIcon::SetNotificationWnd(HWND hNotifyWnd) {
  if (!m_bEnabled) return FALSE;
  if (hNotifyWnd == nullptr || !IsWindow(hNotifyWnd)) return FALSE;
  m_tnd.hWnd = hNotifyWnd;
  m_tnd.uFlags = 0;
  if (m_bHidden) return TRUE;
  return ShellNotify(NIM_MODIFY, &m_tnd) ? TRUE : FALSE;
}

HWND CTrayIcon::GetNotificationWnd() const {
  return m_tnd.hWnd;
}

BOOL CTrayIcon::SetTargetWnd(HWND hTargetWnd) {
  m_hTargetWnd = hTargetWnd;
  return TRUE;
}

HWND CTrayIcon::GetTargetWnd() const {
  return m_hTargetWnd != nullptr ? m_hTargetWnd : m_tnd.hWnd;
}

BOOL CTrayIcon::SetCallbackMessage(UINT uCallbackMessage) {
  if (!m_bEnabled) return FALSE;
  m_tnd.uCallbackMessage = uCallbackMessage;
  m_tnd.uFlags = NIF_MESSAGE;
  if (m_bHidden) return TRUE;
  return ShellNotify(NIM_MODIFY, &m_tnd) ? TRUE : FALSE;
}

UINT CTrayIcon::GetCallbackMessage() const {
  return m_tnd.uCallbackMessage;
}

BOOL CTrayIcon::SetMenuDefaultItem(UINT uItem, BOOL bByPos) {
  // The choice is stored before the menu is checked, so a FALSE return still changes it. The menu
  // loaded here is destroyed again, and ShowMenu applies the stored default to its own copy each
  // time.
  if (m_DefaultMenuItemID == uItem && m_DefaultMenuItemByPos == bByPos) return TRUE;
  m_DefaultMenuItemID = uItem;
  m_DefaultMenuItemByPos = bByPos;
  HMENU menu = LoadMenuA(m_hInstance, MAKEINTRESOURCE(m_tnd.uID));
  if (menu == nullptr) return FALSE;
  HMENU popup = GetSubMenu(menu, 0);
  if (popup == nullptr) {
    DestroyMenu(menu);
    return FALSE;
  }
  ::SetMenuDefaultItem(popup, m_DefaultMenuItemID, m_DefaultMenuItemByPos);
  DestroyMenu(menu);
  return TRUE;
}

void CTrayIcon::GetMenuDefaultItem(UINT& uItem, BOOL& bByPos) const {
  uItem = m_DefaultMenuItemID;
  bByPos = m_DefaultMenuItemByPos;
}

void CTrayIcon::RemoveListIcons() {
  m_IconList.clear();
  m_nCurrentIcon = 0;
}

BOOL CTrayIcon::SetIconList(UINT uFirstIconID, UINT uLastIconID) {
  if (uFirstIconID > uLastIconID) return FALSE;
  RemoveListIcons();
  // Ids run inclusively, so 100 to 103 loads four icons. One missing icon empties the list and
  // fails the call; a reversed range fails and keeps the old list.
  for (UINT id = uFirstIconID; id <= uLastIconID; ++id) {
    HICON icon = LoadIconA(m_hInstance, MAKEINTRESOURCE(id));
    if (icon == nullptr) {
      RemoveListIcons();
      return FALSE;
    }
    m_IconList.push_back(icon);
  }
  return TRUE;
}

BOOL CTrayIcon::SetIconList(const HICON* pHIconList, UINT nNumIcons) {
  RemoveListIcons();
  // A null array is accepted only with a count of 0, which gives an empty list. Only handles are
  // copied, and clearing the list never destroys them.
  if (pHIconList == nullptr) return nNumIcons == 0;
  m_IconList.assign(pHIconList, pHIconList + nNumIcons);
  return TRUE;
}

BOOL CTrayIcon::Animate(UINT nDelayMilliSeconds, int nNumSeconds) {
  // Stopping first puts back the icon of any earlier run, so m_hSavedIcon below saves the real
  // icon and not a frame.
  StopAnimation();
  m_nCurrentIcon = 0;
  m_StartTime = std::time(nullptr);
  m_nAnimationPeriod = nNumSeconds;
  m_hSavedIcon = GetIcon();
  // With a window given, SetTimer returns kAnimationTimer itself, the id OnTimer compares against;
  // 0 means no timer.
  m_uIDTimer = SetTimer(m_hWnd, kAnimationTimer, nDelayMilliSeconds, nullptr);
  return m_uIDTimer != 0;
}

BOOL CTrayIcon::StepAnimation() {
  if (m_IconList.empty()) return FALSE;
  // The index moves before the icon is set, so the first frame shown is index 1: three icons cycle
  // 1, 2, 0, 1.
  m_nCurrentIcon = (m_nCurrentIcon + 1) % m_IconList.size();
  return SetIcon(m_IconList[m_nCurrentIcon]);
}

BOOL CTrayIcon::StopAnimation() {
  BOOL ok = FALSE;
  if (m_uIDTimer != 0) ok = KillTimer(m_hWnd, m_uIDTimer);
  m_uIDTimer = 0;
  if (m_hSavedIcon != nullptr) SetIcon(m_hSavedIcon);
  m_hSavedIcon = nullptr;
  return ok;
}

void CTrayIcon::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != m_uIDTimer) return;
  const time_t elapsed = std::time(nullptr) - m_StartTime;
  // time() counts whole seconds and the test is strict, so with 5 seconds the first tick at an
  // elapsed 6 stops the animation. A period of 0 or less never stops it.
  if (m_nAnimationPeriod > 0 && elapsed > m_nAnimationPeriod) {
    StopAnimation();
    return;
  }
  StepAnimation();
}

LRESULT CTrayIcon::OnTaskbarCreated(WPARAM, LPARAM) {
  InstallIconPending();
  return 0;
}

LRESULT CTrayIcon::OnSettingChange(UINT uFlags, LPCSTR) {
  if (uFlags == SPI_SETWORKAREA) InstallIconPending();
  return 0;
}

HWND CTrayIcon::CommandWindow() const {
  return m_hTargetWnd != nullptr ? m_hTargetWnd : m_tnd.hWnd;
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
  // Only this icon's id is handled, and LOWORD of lParam carries the mouse message.
  if (wParam != m_tnd.uID) return 0;
  HWND target = CommandWindow();
  if (target == nullptr) return 0;
  const UINT mouse = LOWORD(lParam);
  if (mouse == WM_RBUTTONUP) {
    ShowMenu(target);
  } else if (mouse == WM_LBUTTONUP) {
    SetForegroundWindow(m_tnd.hWnd);
    // By position, the default is the command id at that index of the menu's first popup;
    // otherwise it is the stored id itself.
    const UINT command = m_DefaultMenuItemByPos ? DefaultCommandByPosition() : m_DefaultMenuItemID;
    SendMessageA(target, WM_COMMAND, command, 0);
  }
  return 1;
}

UINT CTrayIcon::DefaultCommandByPosition() const {
  HMENU menu = LoadMenuA(m_hInstance, MAKEINTRESOURCE(m_tnd.uID));
  if (menu == nullptr) return 0;
  HMENU popup = GetSubMenu(menu, 0);
  const UINT command = popup != nullptr ? GetMenuItemID(popup, static_cast<int>(m_DefaultMenuItemID)) : 0;
  DestroyMenu(menu);
  return command;
}

void CTrayIcon::ShowMenu(HWND target) {
  HMENU menu = LoadMenuA(m_hInstance, MAKEINTRESOURCE(m_tnd.uID));
  if (menu == nullptr) return;
  if (HMENU popup = GetSubMenu(menu, 0); popup != nullptr) {
    ::SetMenuDefaultItem(popup, m_DefaultMenuItemID, m_DefaultMenuItemByPos);
    POINT pos;
    GetCursorPos(&pos);
    // The notify window comes to the front first; otherwise the menu does not close on a click
    // elsewhere.
    SetForegroundWindow(m_tnd.hWnd);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, pos.x, pos.y, 0, target, nullptr);
    // Lets the menu close when the user clicks elsewhere, as the shell expects.
    PostMessageA(m_tnd.hWnd, WM_NULL, 0, 0);
  }
  DestroyMenu(menu);
}

LRESULT CALLBACK TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CTrayIcon* tray = g_pTrayIcon;
  // Messages for any other window, including an earlier instance whose pointer was replaced, get
  // default handling.
  if (tray == nullptr || tray->GetSafeHwnd() != hWnd) return DefWindowProcA(hWnd, message, wParam, lParam);
  if (message == g_uTaskbarCreatedMsg) return tray->OnTaskbarCreated(wParam, lParam);
  if (message == WM_TIMER && wParam == CTrayIcon::kAnimationTimer) {
    tray->OnTimer(wParam);
    return 0;
  }
  if (message == WM_SETTINGCHANGE) return tray->OnSettingChange(static_cast<UINT>(wParam), nullptr);
  if (message == tray->GetCallbackMessage()) return tray->OnTrayNotification(wParam, lParam);
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

namespace {

HWND FindChildOfClass(HWND parent, HWND after, LPCSTR className) {
  for (HWND child = after != nullptr ? GetWindow(after, GW_HWNDNEXT) : GetWindow(parent, GW_CHILD);
       child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::strcmp(name, className) == 0) return child;
  }
  return nullptr;
}

// The notification area inside the taskbar window, cut at the clock.
void TrayRectFromTaskbar(HWND taskbar, RECT* rect) {
  // Starts from the whole taskbar, which stays the answer when no notify area is found.
  GetWindowRect(taskbar, rect);
  for (HWND child = GetWindow(taskbar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::strcmp(name, "TrayNotifyWnd") == 0) {
      GetWindowRect(child, rect);
      HWND clock = FindChildOfClass(child, nullptr, "TrayClockWClass");
      if (clock == nullptr) continue;
      RECT c;
      GetWindowRect(clock, &c);
      // A clock that ends more than 5 pixels above the area's bottom sits on top, as in a vertical
      // taskbar, so the area starts below it; otherwise the area ends at the clock's left edge.
      // For example, with area bottom 100 and clock bottom 20, 20 < 95, so top becomes 20.
      if (c.bottom < rect->bottom - 5) {
        rect->top = c.bottom;
      } else {
        rect->right = c.left;
      }
      return;
    }
  }
}

bool TrayRectFromAppBar(RECT* rect) {
  APPBARDATA data{};
  data.cbSize = sizeof data;
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &data) == 0) return false;
  const RECT& bar = data.rc;
  switch (data.uEdge) {
    case ABE_TOP:
    case ABE_BOTTOM:
      *rect = RECT{bar.right - 100, bar.top, bar.right - 16, bar.bottom};
      break;
    case ABE_LEFT:
    case ABE_RIGHT:
      *rect = RECT{bar.left, bar.bottom - 100, bar.right, bar.bottom - 16};
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

void GetTrayWndRect(LPRECT lpTrayRect) {
  if (lpTrayRect == nullptr) return;
  if (HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr); taskbar != nullptr) {
    TrayRectFromTaskbar(taskbar, lpTrayRect);
    return;
  }
  if (TrayRectFromAppBar(lpTrayRect)) return;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  *lpTrayRect = RECT{work.right - 150, work.bottom - 30, work.right, work.bottom};
}

BOOL GetDoWndAnimation() {
  ANIMATIONINFO info{};
  info.cbSize = sizeof info;
  // A failed query counts as no animation.
  if (!SystemParametersInfoA(SPI_GETANIMATION, sizeof info, &info, 0)) return FALSE;
  return info.iMinAnimate != 0;
}

BOOL RemoveTaskbarIcon(HWND hWnd) {
  // One hidden owner is created once, and again if it was destroyed, and every window passed here
  // shares it.
  static HWND hidden = nullptr;
  if (hidden == nullptr || !IsWindow(hidden)) {
    hidden = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (hidden == nullptr) return FALSE;
  }
  SetWindowLongPtrA(hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hidden));
  return TRUE;
}

void RestoreFromTray(HWND hWnd) {
  // Sets the visible style bit directly, with no show call, then redraws at once.
  SetWindowLongPtrA(hWnd, GWL_STYLE, GetWindowLongPtrA(hWnd, GWL_STYLE) | WS_VISIBLE);
  RedrawWindow(hWnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HWND parent = GetWindow(hWnd, GW_OWNER);
  if (parent != nullptr && IsWindow(parent)) SetActiveWindow(parent);
  SetActiveWindow(hWnd);
  SetForegroundWindow(hWnd);
}
