// What the display tells the window manager of a top-level window: its kind by class and owner,
// the owner's root it is transient for, its caption in UTF-8 and the icon it carries.
#include "UserFixture.h"
#include "platform/display/WindowLook.h"

namespace {

TEST_F(UserTest, OwnedWindowsAreDialogsMenusTooltipsAndDropDownsByClass) {
  HWND main = Make(WS_POPUP | WS_CAPTION, 10, 10, 300, 200);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, main, 1);
  const struct {
    const char* cls;
    DWORD style;
    HWND owner;
    WindowKind kind;
  } cases[] = {
      {"UserTestWindow", WS_POPUP | WS_CAPTION, nullptr, WindowKind::Normal},
      {"UserTestWindow", WS_POPUP | WS_CAPTION, main, WindowKind::Dialog},
      {"UserTestWindow", WS_POPUP | WS_CAPTION, child, WindowKind::Dialog},  // owned through a child: its root
      {"#32770", WS_POPUP | WS_BORDER, main, WindowKind::Dialog},
      {"UserTestWindow", WS_POPUP, main, WindowKind::Tooltip},  // a balloon
      {"#32768", WS_POPUP, main, WindowKind::Menu},
      {"tooltips_class32", WS_POPUP, main, WindowKind::Tooltip},
      {"ComboLBox", WS_POPUP, main, WindowKind::DropDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " owned by " << c.owner);
    // The menu's class is registered when a menu first shows; the kind goes by the name alone.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = c.cls;
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, c.cls, "", c.style, 0, 0, 50, 50, c.owner, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(DisplayWindowKind(w), c.kind);
    EXPECT_EQ(DisplayTransientOwner(w), c.owner != nullptr ? main : nullptr);
    DestroyWindow(w);
  }
}

TEST_F(UserTest, TheTitleGoesOutInUtf8AndOwnedWindowsCarryTheirOwnersIcon) {
  HWND main = Make(WS_POPUP | WS_CAPTION, 10, 10, 300, 200);
  const char* utf8 = "\xE5\xB9\xBF\xE5\x91\x8A\xE5\x88\xB6\xE4\xBD\x9C Orvane";  // 广告制作
  SetWindowTextA(main, Utf8ToGb(utf8).c_str());  // GB18030 inside the program
  EXPECT_EQ(DisplayTitle(main), utf8);

  HWND dialog = Make(WS_POPUP | WS_CAPTION, 20, 20, 100, 80, main);
  EXPECT_EQ(DisplayIcon(main), nullptr);
  ICONINFO info{TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, nullptr), CreateBitmap(16, 16, 1, 32, nullptr)};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  SendMessageA(main, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  EXPECT_EQ(DisplayIcon(main), icon);
  EXPECT_EQ(DisplayIcon(dialog), icon) << "a dialog without an icon of its own shows its program's";
  SendMessageA(main, WM_SETICON, ICON_BIG, 0);
  DestroyIcon(icon);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
}

}  // namespace
