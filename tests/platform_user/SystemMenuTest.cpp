// The window menu: one per window with WS_SYSMENU, opened from the caption's icon, a right click
// on the caption or Alt+Space, and its commands arriving as WM_SYSCOMMAND.
#include "UserFixture.h"

namespace {

constexpr UINT kAboutCommand = 0x10;
constexpr DWORD kCaptioned = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

std::vector<UINT> Commands(HMENU menu) {
  std::vector<UINT> ids;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

void Tap(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

TEST_F(UserTest, EachWindowKeepsItsOwnSystemMenuUntilItGoes) {
  HWND a = Make(kCaptioned, 100, 100, 300, 200);
  HWND b = Make(kCaptioned, 150, 150, 300, 200);
  HWND bare = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 200, 300, 200);
  HMENU menu = GetSystemMenu(a, FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetSystemMenu(a, FALSE), menu) << "the same menu every time";
  EXPECT_NE(GetSystemMenu(b, FALSE), menu);
  EXPECT_EQ(GetSystemMenu(bare, FALSE), nullptr) << "no WS_SYSMENU, no menu";
  EXPECT_EQ(Commands(menu), (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE}));

  ASSERT_TRUE(AppendMenuA(menu, MF_STRING, kAboutCommand, "关于(&A)..."));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(a, FALSE)), 6) << "the items the window added stay";
  EXPECT_EQ(GetSystemMenu(a, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(menu)) << "reverting drops the changed copy";
  HMENU fresh = GetSystemMenu(a, FALSE);
  EXPECT_EQ(GetMenuItemCount(fresh), 5);

  // A frame that takes WS_SYSMENU away keeps the menu handed out before.
  SetWindowLongPtrA(a, GWL_STYLE, GetWindowLongPtrA(a, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  EXPECT_EQ(GetSystemMenu(a, FALSE), fresh);
  DestroyWindow(a);
  EXPECT_FALSE(IsMenu(fresh)) << "destroyed with its window";
}

// Each way of opening it shows the window's menu; the last item, chosen with the keyboard, comes
// back to the window as its command.
TEST_F(UserTest, CaptionIconRightClickAndAltSpaceOpenTheSystemMenu) {
  struct Case {
    const char* name;
    void (*open)(const RECT& window, int border);
  } const cases[] = {
      {"left click on the caption's icon",
       [](const RECT& w, int b) { TestInputClick(w.left + b + 4, w.top + b + 4); }},
      {"right click on the caption",
       [](const RECT& w, int b) { TestInputClick((w.left + w.right) / 2, w.top + b + 6, 1); }},
      {"Alt+Space with the focus on a child",
       [](const RECT&, int) {
         TestInputKey(VK_MENU, true);
         Tap(VK_SPACE);
         TestInputKey(VK_MENU, false);
       }},
  };
  DWORD clickTime = 5000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Make(kCaptioned, 100, 100, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, hwnd, 7);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kAboutCommand, "关于(&A)...");
    SetActiveWindow(hwnd);
    SetFocus(child);
    PlatformPumpMessages();
    ClearLog();
    RECT w;
    GetWindowRect(hwnd, &w);
    clickTime += 10000;  // apart from the last case's click, so that no double click is made
    TestInputMouseMove(w.left - 50, w.top - 50, clickTime);
    c.open(w, GetSystemMetrics(SM_CXDLGFRAME));
    Tap(VK_UP);
    Tap(VK_RETURN);
    PumpUntil([&] {
      for (const Recorded& r : Only(WM_SYSCOMMAND))
        if (r.wParam == kAboutCommand) return true;
      return false;
    });
    int popups = 0;
    for (const Recorded& r : Only(WM_INITMENUPOPUP)) popups += r.hwnd == hwnd && r.wParam == reinterpret_cast<WPARAM>(menu);
    EXPECT_EQ(popups, 1) << "the window's own menu opened once";
    int about = 0;
    for (const Recorded& r : Only(WM_SYSCOMMAND)) about += r.hwnd == hwnd && r.wParam == kAboutCommand;
    EXPECT_EQ(about, 1);
    DestroyWindow(hwnd);
    PlatformPumpMessages();
  }
}

}  // namespace
