// Buttons and statics driven by injected input and by messages.
#include "ControlsFixture.h"

namespace {

TEST_F(ControlsTest, PushButtonClickSendsClickedOnlyWhenReleasedInside) {
  HWND b = Make(WC_BUTTON, "确定", BS_PUSHBUTTON, 10, 10, 80, 24, 101);
  Click(Center(b));
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 1);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetCapture(), nullptr);

  // Pressed, dragged off and released outside: no click, and the button pops back up.
  POINT in = Center(b), out = At(b, 200, 12);
  TestInputMouseMove(in.x, in.y);
  TestInputMouseButton(in.x, in.y, 0, true);
  Pump();
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  TestInputMouseMove(out.x, out.y);
  TestInputMouseButton(out.x, out.y, 0, false);
  Pump();
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 1);
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);

  // The space bar clicks the focused button; a disabled one ignores the mouse.
  Key(VK_SPACE);
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 2);
  EnableWindow(b, FALSE);
  Click(Center(b));
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 2);
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 2);
}

TEST_F(ControlsTest, CheckBoxesAndRadioGroupsFollowTheirStyles) {
  HWND autoBox = Make(WC_BUTTON, "自动", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
  HWND plainBox = Make(WC_BUTTON, "手动", BS_CHECKBOX, 10, 40, 100, 20, 2);
  HWND r1 = Make(WC_BUTTON, "一", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 20, 3);
  HWND r2 = Make(WC_BUTTON, "二", BS_AUTORADIOBUTTON, 10, 100, 100, 20, 4);
  HWND r3 = Make(WC_BUTTON, "三", BS_AUTORADIOBUTTON, 10, 130, 100, 20, 5);
  HWND other = Make(WC_BUTTON, "别组", BS_AUTORADIOBUTTON | WS_GROUP, 10, 160, 100, 20, 6);
  SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);

  Click(Center(autoBox));
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  Click(Center(autoBox));
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Click(Center(plainBox));
  EXPECT_EQ(SendMessageA(plainBox, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the owner checks a plain box";
  EXPECT_EQ(CountCommand(plainBox, BN_CLICKED), 1);

  Click(Center(r2));
  Click(Center(r3));
  EXPECT_EQ(SendMessageA(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(r3, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
  EXPECT_TRUE(GetWindowLongA(r3, GWL_STYLE) & WS_TABSTOP);

  // An indeterminate state only exists for three-state boxes.
  SendMessageA(autoBox, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageA(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlsTest, DialogCodesAndStyleChangesOfButtons) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                        {BS_AUTOCHECKBOX, DLGC_BUTTON},
                        {BS_GROUPBOX, DLGC_STATIC},
                        {BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}};
  for (const Case& c : cases) {
    HWND b = Make(WC_BUTTON, "x", c.style, 10, 10, 80, 24, 7);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
  HWND b = Make(WC_BUTTON, "x", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 8);
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP) << "only the low word changes";
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ControlsTest, OwnerDrawnButtonIsDrawnByTheParentWithItsState) {
  HWND b = Make(WC_BUTTON, "", BS_OWNERDRAW, 10, 10, 60, 30, 42);
  UpdateWindow(parent);
  Pump();
  auto draws = Only(WM_DRAWITEM);
  ASSERT_FALSE(draws.empty());
  const DRAWITEMSTRUCT& d = draws.back().draw;
  EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(d.CtlID, 42u);
  EXPECT_EQ(d.hwndItem, b);
  EXPECT_EQ(d.rcItem.right, 60);
  EXPECT_EQ(d.rcItem.bottom, 30);
  EXPECT_FALSE(d.itemState & ODS_SELECTED);

  sent.clear();
  POINT p = Center(b);
  TestInputMouseMove(p.x, p.y);
  TestInputMouseButton(p.x, p.y, 0, true);
  Pump();
  draws = Only(WM_DRAWITEM);
  ASSERT_FALSE(draws.empty());
  EXPECT_TRUE(draws.back().draw.itemState & ODS_SELECTED);
  EXPECT_TRUE(draws.back().draw.itemState & ODS_FOCUS);
  TestInputMouseButton(p.x, p.y, 0, false);
  Pump();
  EXPECT_EQ(CountCommand(b, BN_CLICKED), 1);
}

TEST_F(ControlsTest, ParentColoursStaticsAndButtonsThroughCtlColor) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  handler = [&](UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_CTLCOLORSTATIC && m != WM_CTLCOLORBTN) return 0;
    *handled = true;
    SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
    return reinterpret_cast<LRESULT>(red);
  };
  HWND label = Make(WC_STATIC, "", SS_LEFT, 10, 10, 60, 20, 1);
  HWND check = Make(WC_BUTTON, "", BS_AUTOCHECKBOX, 10, 40, 60, 20, 2);
  InvalidateRect(parent, nullptr, TRUE);
  EXPECT_EQ(Pixel(label, 30, 10), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(check, 40, 10), RGB(255, 0, 0));
  EXPECT_FALSE(Only(WM_CTLCOLORSTATIC).empty());
  handler = nullptr;
  DestroyWindow(label);
  DestroyWindow(check);
  DeleteObject(red);
}

TEST_F(ControlsTest, StaticsNotifyOnlyWithNotifyStyleAndKeepTheirImage) {
  HWND quiet = Make(WC_STATIC, "标签", SS_LEFT, 10, 10, 80, 20, 1);
  HWND loud = Make(WC_STATIC, "链接", SS_NOTIFY | SS_CENTER, 10, 40, 80, 20, 2);
  Click(Center(quiet));
  EXPECT_TRUE(Commands(quiet).empty());
  EXPECT_EQ(Only(WM_LBUTTONDOWN).size(), 1u) << "a plain label lets the click through to its parent";
  Click(Center(loud));
  EXPECT_EQ(CountCommand(loud, STN_CLICKED), 1);
  EXPECT_EQ(Text(loud), "链接");

  HWND pic = Make(WC_STATIC, "", SS_BITMAP | SS_CENTERIMAGE, 10, 70, 40, 40, 3);
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
  EXPECT_EQ(SendMessageA(pic, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
  EXPECT_EQ(SendMessageA(pic, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
  DeleteObject(bmp);
}

}  // namespace

namespace {

// A group box drawn over its controls (made first, so on top of them) lets the mouse through.
TEST_F(ControlsTest, GroupBoxLetsClicksThroughToTheControlsItFrames) {
  HWND group = Make(WC_BUTTON, "组", BS_GROUPBOX, 10, 10, 200, 100, 110);
  HWND check = Make(WC_BUTTON, "开关", BS_AUTOCHECKBOX, 30, 40, 100, 20, 111);
  ASSERT_EQ(WindowFromPoint(Center(check)), check);
  Click(Center(check));
  EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(WindowFromPoint(At(group, 100, 80)), parent) << "inside the frame but over no control";
}

}  // namespace

namespace {

// A button clicked into focus shows the dotted focus mark inside its edge, and loses it with the focus.
TEST_F(ControlsTest, FocusedPushButtonShowsTheDottedFocusMark) {
  HWND b = Make(WC_BUTTON, "确定", BS_PUSHBUTTON, 10, 10, 90, 26, 101);
  HWND other = Make(WC_BUTTON, "取消", BS_PUSHBUTTON, 110, 10, 90, 26, 102);
  Click(Center(b));
  ASSERT_EQ(GetFocus(), b);
  UpdateWindow(parent);
  Pump();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF dot = RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
  // Every other pixel of the outline three pixels in, along the top and the left side.
  int dots = 0;
  for (int x = 3; x < 87; ++x) dots += Pixel(b, x, 3) == dot;
  for (int y = 4; y < 22; ++y) dots += Pixel(b, 3, y) == dot;
  EXPECT_GE(dots, 50);
  EXPECT_EQ(Pixel(b, 40, 3) == dot, Pixel(b, 41, 3) != dot) << "dotted, not solid";

  Click(Center(other));
  UpdateWindow(parent);
  Pump();
  int left = 0;
  for (int x = 3; x < 87; ++x) left += Pixel(b, x, 3) == dot;
  EXPECT_EQ(left, 0);
}

}  // namespace
