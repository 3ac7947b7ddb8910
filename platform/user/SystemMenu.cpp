// Window menus: one per window that asks for it, made from its style on first use.
#include "platform/user/SystemMenu.h"

#include <map>
#include <mutex>

#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"

namespace user {

namespace {

std::mutex& MenusLock() {
  static std::mutex lock;
  return lock;
}

std::map<HWND, HMENU>& Menus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

// Only what the layer carries out: keyboard sizing has no loop here, so the menu offers no "Size".
HMENU StandardMenu(LONG_PTR style) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) AppendMenuA(menu, MF_STRING, SC_RESTORE, "还原(&R)");
  AppendMenuA(menu, MF_STRING, SC_MOVE, "移动(&M)");
  if (style & WS_MINIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  if (style & WS_MAXIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
  return menu;
}

void EnableByState(HMENU menu, HWND hwnd) {
  const bool iconic = IsIconic(hwnd) != FALSE, zoomed = IsZoomed(hwnd) != FALSE;
  EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (iconic || zoomed ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | (zoomed ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (iconic ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | (zoomed ? MF_GRAYED : MF_ENABLED));
}

}  // namespace

void TrackSystemMenu(HWND hwnd, POINT at) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (menu == nullptr) return;
  EnableByState(menu, hwnd);
  const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                        at.x, at.y, 0, hwnd, nullptr));
  if (command != 0 && IsWindow(hwnd))
    PostMessageA(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<DWORD>(at.x), static_cast<DWORD>(at.y)));
}

POINT SystemMenuAnchor(HWND hwnd) {
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return origin;
}

void ForgetSystemMenu(HWND hwnd) {
  HMENU menu = nullptr;
  {
    std::lock_guard<std::mutex> g(MenusLock());
    auto it = Menus().find(hwnd);
    if (it == Menus().end()) return;
    menu = it->second;
    Menus().erase(it);
  }
  DestroyMenu(menu);
}

}  // namespace user

// A window without WS_SYSMENU has no menu of its own unless one was handed out before the style
// went (a skinned frame removes it once the dialog has added its items).
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (revert) {
    user::ForgetSystemMenu(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  std::lock_guard<std::mutex> g(user::MenusLock());
  auto it = user::Menus().find(hwnd);
  if (it != user::Menus().end()) return it->second;
  if (!(style & WS_SYSMENU)) return nullptr;
  HMENU menu = user::StandardMenu(style);
  if (menu != nullptr) user::Menus().emplace(hwnd, menu);
  return menu;
}
