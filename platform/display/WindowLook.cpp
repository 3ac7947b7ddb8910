#include "platform/display/WindowLook.h"

#include <strings.h>

#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ToolTip.h"
#include "platform/user/Menu.h"
#include "platform/user/User.h"

namespace {

constexpr const char* kDialogClass = "#32770";

struct ClassKind {
  const char* cls;
  WindowKind kind;
};

const ClassKind kClassKinds[] = {
    {MENU_POPUP_CLASS, WindowKind::Menu},
    {controls::kComboListClass, WindowKind::DropDown},
    {TOOLTIPS_CLASS, WindowKind::Tooltip},
};

bool OwnThread(HWND hwnd) {
  return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

}  // namespace

WindowKind DisplayWindowKind(HWND topLevel) {
  char cls[64] = "";
  GetClassNameA(topLevel, cls, sizeof cls);
  for (const ClassKind& k : kClassKinds)
    if (strcasecmp(cls, k.cls) == 0) return k.kind;
  if (DisplayTransientOwner(topLevel) == nullptr) return WindowKind::Normal;
  const bool captioned = (GetWindowLongPtrA(topLevel, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  return captioned || std::strcmp(cls, kDialogClass) == 0 ? WindowKind::Dialog : WindowKind::Tooltip;
}

HWND DisplayTransientOwner(HWND topLevel) {
  HWND owner = GetWindow(topLevel, GW_OWNER);
  if (owner == nullptr) return nullptr;
  HWND root = GetAncestor(owner, GA_ROOT);
  return root != nullptr && root != topLevel ? root : nullptr;
}

std::string DisplayTitle(HWND topLevel) {
  if (!OwnThread(topLevel)) return {};
  char text[512] = "";
  GetWindowTextA(topLevel, text, sizeof text);
  return GbToUtf8(text);
}

HICON DisplayIcon(HWND topLevel) {
  // A few steps up the owners at most: an owner chain never loops, but stay safe.
  for (int depth = 0; topLevel != nullptr && depth < 8; ++depth) {
    HICON icon = nullptr;
    if (OwnThread(topLevel)) {
      icon = reinterpret_cast<HICON>(SendMessageA(topLevel, WM_GETICON, ICON_BIG, 0));
      if (icon == nullptr) icon = reinterpret_cast<HICON>(SendMessageA(topLevel, WM_GETICON, ICON_SMALL, 0));
    }
    if (icon == nullptr) icon = reinterpret_cast<HICON>(GetClassLongPtrA(topLevel, GCLP_HICON));
    if (icon != nullptr) return icon;
    topLevel = DisplayTransientOwner(topLevel);
  }
  return nullptr;
}
