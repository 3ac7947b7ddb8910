// Injected input through the display path: dragging, capture, tracking, clicks, keys and drops.
#include "UserFixture.h"

namespace {

TEST_F(UserTest, DraggingTheCaptionMovesTheWindowThroughTheMoveLoop) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  PlatformPumpMessages();
  ClearLog();
  // Offsetting by the frame width puts the grab point in the caption, five pixels below the sizing
  // border, so the press starts a move and not a size.
  const int f = GetSystemMetrics(SM_CXFRAME);
  POINT grab{200, 100 + f + 5};
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(grab.x + 30, grab.y + 10);
  TestInputMouseMove(grab.x + 50, grab.y + 40);
  TestInputMouseButton(grab.x + 50, grab.y + 40, 0, false);
  PlatformPumpMessages();
  RECT r;
  GetWindowRect(hwnd, &r);
  // The pointer travelled (+50, +40) from the grab, so the window at (100, 100) ends at (150, 140)
  // with its width unchanged.
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(Count(WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 1);
  // Each of the two pointer moves inside the loop gives at least one WM_MOVING.
  EXPECT_GE(Count(WM_MOVING), 2);
  EXPECT_EQ(Count(WM_EXITSIZEMOVE), 1);
  EXPECT_GE(Count(WM_MOVE), 2);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The display reports the pointer relative to where it shows a window, and shows a move only after
// the window made it: an event that left before the display caught up is relative to the old place.
// A drag then follows the pointer, whatever the display shows at the time, at each step as in the
// cases: the release comes before the display moved the window, or after.
TEST_F(UserTest, ADragFollowsThePointerWhileTheDisplayLagsBehindTheWindow) {
  const struct {
    const char* what;
    bool displayCaughtUp;
  } kCases[] = {{"released before the display moved the window", false},
                {"released after the display moved it", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    // The display must show the window first, because the display-path input below is relative to
    // where the display shows it.
    PlatformPumpMessages();  // the display shows it
    const int f = GetSystemMetrics(SM_CXFRAME);
    const POINT grab{200, 100 + f + 5}, to{grab.x + 100, grab.y + 40};
    // As the move loop moves the window the button goes where the pointer went; letting the display
    // work first has it catch up.
    bool released = false;
    // This acts on the first WM_MOVE after the loop has really moved the window away from x=100.
    // It sets released before injecting the release, so a WM_MOVE sent while the release is
    // handled does not inject it again.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
      if (h != hwnd || m != WM_MOVE || released) return 0;
      RECT r;
      GetWindowRect(hwnd, &r);
      if (r.left == 100) return 0;
      if (c.displayCaughtUp) {
        MSG none;
        // Nothing posts WM_USER+100, so this peek finds no message. An idle peek lets the display
        // driver work, which brings the shown position up to date before the release.
        PeekMessageA(&none, nullptr, WM_USER + 100, WM_USER + 100, PM_NOREMOVE);
      }
      released = true;
      TestInputDisplayMouseButton(hwnd, to.x, to.y, 0, false);
      return 0;
    };
    TestInputDisplayMouseMove(hwnd, grab.x, grab.y);
    TestInputDisplayMouseButton(hwnd, grab.x, grab.y, 0, true);
    TestInputDisplayMouseMove(hwnd, to.x, to.y);
    ASSERT_TRUE(PumpUntil([&] { return released && GetCapture() == nullptr; }));
    PlatformPumpMessages();
    handler = nullptr;
    RECT r;
    GetWindowRect(hwnd, &r);
    // The pointer moved (+100, +40) from the grab, so the window must be at (200, 140) whether the
    // release was relative to the old shown place or the new one.
    EXPECT_EQ(r.left, 200) << "the window ran ahead of the pointer";
    EXPECT_EQ(r.top, 140);
    DestroyWindow(hwnd);
  }
}

TEST_F(UserTest, SizingFromACornerKeepsTheMinimumTrackSize) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  handler = [&](HWND, UINT m, WPARAM, LPARAM l, bool* handled) -> LRESULT {
    if (m != WM_GETMINMAXINFO) return 0;
    *handled = true;
    // Setting handled keeps default processing from replacing the 223x78 minimum.
    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{223, 78};
    return 0;
  };
  PlatformPumpMessages();
  // The window spans 100..399 by 100..299, so (399, 299) is its bottom-right pixel and the press
  // sizes from that corner. Moving by (+50, +20) gives right=450 and bottom=320.
  TestInputMouseMove(399, 299);
  TestInputMouseButton(399, 299, 0, true);
  TestInputMouseMove(449, 319);
  TestInputMouseButton(449, 319, 0, false);
  PlatformPumpMessages();
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.bottom, 320);
  EXPECT_GE(Count(WM_SIZING), 1);
  TestInputMouseMove(449, 319);
  TestInputMouseButton(449, 319, 0, true);
  // Dragging the corner to (100, 100) asks for a size below the minimum, so both sides stop at
  // 223x78.
  TestInputMouseMove(100, 100);
  TestInputMouseButton(100, 100, 0, false);
  PlatformPumpMessages();
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 223);
  EXPECT_EQ(r.bottom - r.top, 78);
}

TEST_F(UserTest, CaptureRoutesMouseOutsideAndReleaseNotifies) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  PlatformPumpMessages();
  SetCapture(a);
  ClearLog();
  // (250, 30) lies over b, but capture sends the move to a. Because a sits at the screen origin
  // with no frame, its client x equals the screen x of 250.
  TestInputMouseMove(250, 30);
  PlatformPumpMessages();
  auto moves = Only(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 250);
  // Taking capture away tells the old holder with WM_CAPTURECHANGED, whose lParam names the new
  // holder.
  SetCapture(b);
  auto changed = Only(WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].hwnd, a);
  EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), b);
  ReleaseCapture();
  EXPECT_EQ(Count(WM_CAPTURECHANGED, b), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserTest, TrackedWindowGetsMouseLeaveOnce) {
  HWND a = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  TestInputMouseMove(50, 50);
  PlatformPumpMessages();
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
  ASSERT_TRUE(TrackMouseEvent(&tme));
  ClearLog();
  TestInputMouseMove(60, 50);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_MOUSELEAVE), 0);
  // The first move goes over b and the second over no window. Tracking ends at the first leave, so
  // a gets exactly one WM_MOUSELEAVE.
  TestInputMouseMove(250, 50);
  TestInputMouseMove(150, 50);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_MOUSELEAVE, a), 1);
  // Asking while outside answers at once.
  ClearLog();
  // The pointer is already outside a, so the leave is posted at once and not on a later move.
  ASSERT_TRUE(TrackMouseEvent(&tme));
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_MOUSELEAVE, a), 1);
}

TEST_F(UserTest, DoubleClicksNeedTheClassStyleAndTheTimingRule) {
  HWND dbl = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND plain = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, 0, "UserTestPlain");
  PlatformPumpMessages();
  struct Case {
    HWND hwnd;
    int x;
    DWORD secondAt;
    int dblclks;
  } cases[] = {{dbl, 50, 100, 1}, {dbl, 50, 100 + GetDoubleClickTime() + 1, 0}, {plain, 250, 100, 0}};
  // Each case starts 10000 ms after the previous one, so its first click is never paired with the
  // previous case's second click. In the second case the gap is one millisecond past the
  // double-click time.
  DWORD base = 1000000;
  for (const Case& c : cases) {
    ClearLog();
    base += 10000;
    TestInputClick(c.x, 50, 0, base);
    TestInputClick(c.x, 50, 0, base + c.secondAt);
    PlatformPumpMessages();
    EXPECT_EQ(Count(WM_LBUTTONDBLCLK, c.hwnd), c.dblclks);
    // A double click replaces the second button-down, so the downs always add up to two.
    EXPECT_EQ(Count(WM_LBUTTONDOWN, c.hwnd), 2 - c.dblclks);
  }
}

TEST_F(UserTest, KeysGoToTheFocusAndTranslateIntoCharacters) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND edit = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, 1);
  ClearLog();
  // Focusing a child also activates its top-level window.
  SetFocus(edit);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Count(WM_SETFOCUS, edit), 1);
  TestInputKey(VK_SHIFT, true);
  TestInputKey('A', true);
  TestInputKey('A', false);
  TestInputKey(VK_SHIFT, false);
  TestInputKey('B', true);
  TestInputKey('B', false);
  TestInputText(reinterpret_cast<const char*>(u8"中"));  // the display delivers UTF-8
  PlatformPumpMessages();
  std::string typed;
  for (const Recorded& r : Only(WM_CHAR)) {
    EXPECT_EQ(r.hwnd, edit);
    // Each WM_CHAR carries a single byte in wParam, so the multibyte text arrives as several
    // messages that are joined here.
    typed.push_back(static_cast<char>(r.wParam));
  }
  EXPECT_EQ(typed, "Ab中");  // GB18030 bytes of the literal
  // The three key-downs are Shift, A and B. Text injection gives characters without key-downs. B
  // is typed after Shift is released, so it comes out lower case.
  EXPECT_EQ(Count(WM_KEYDOWN, edit), 3);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
  SetFocus(top);
  EXPECT_EQ(Count(WM_KILLFOCUS, edit), 1);
}

TEST_F(UserTest, DroppedFilesReachTheAcceptingAncestor) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1);
  DragAcceptFiles(top, TRUE);
  HDROP got = nullptr;
  std::vector<std::string> names;
  // The handler lists every file name and then finishes the handle. The test then checks that a
  // finished handle reports a count of zero.
  handler = [&](HWND h, UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_DROPFILES) return 0;
    *handled = true;
    EXPECT_EQ(h, top);
    got = reinterpret_cast<HDROP>(w);
    UINT n = DragQueryFileA(got, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char buf[MAX_PATH];
      DragQueryFileA(got, i, buf, sizeof buf);
      names.push_back(buf);
    }
    DragFinish(got);
    return 0;
  };
  // (20, 20) falls on the child, which does not accept files, so the drop goes up to top, which
  // does.
  TestInputDropFiles(20, 20, {"/tmp/a.mp3", reinterpret_cast<const char*>(u8"/tmp/音乐.wav")});
  PlatformPumpMessages();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/a.mp3", "/tmp/音乐.wav"}));
  EXPECT_EQ(DragQueryFileA(got, 0xFFFFFFFF, nullptr, 0), 0u);  // finished handles answer nothing
  (void)child;
}

TEST_F(UserTest, SystemCommandsMinimiseMaximiseRestoreAndClose) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT work, r;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(hwnd, &r);
  // A maximised window fills the work area, so its client width is at least the work width minus
  // the two side frames.
  EXPECT_GE(r.right, work.right - 2 * GetSystemMetrics(SM_CXFRAME));
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 400);
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  // While minimised, the window no longer covers its old place, so no window is found there.
  EXPECT_EQ(WindowFromPoint(POINT{200, 200}), nullptr);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

// The keys go to the focused control; the close is its top-level window's, once.
TEST_F(UserTest, AltF4OnAFocusedControlClosesItsTopLevelWindow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND control = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, 1);
  SetFocus(control);
  ClearLog();
  TestInputKey(VK_MENU, true);
  TestInputKey(VK_F4, true);
  TestInputKey(VK_F4, false);
  TestInputKey(VK_MENU, false);
  PlatformPumpMessages();
  // The focused control gets both Alt and F4 as system keys, but the close reaches only its
  // top-level window, and only once.
  EXPECT_EQ(Count(WM_SYSKEYDOWN, control), 2);
  EXPECT_EQ(Count(WM_CLOSE, control), 0) << "the control is not closed on its own";
  EXPECT_EQ(Count(WM_CLOSE, top), 1);
  EXPECT_FALSE(IsWindow(top));
}

}  // namespace

namespace {

// A frame drawn by the program: fixed borders, its own caption and sizing zones.
LRESULT SkinFrame(HWND h, UINT m, WPARAM w, LPARAM l, bool* handled) {
  if (m == WM_NCCALCSIZE && w) {
    *handled = true;
    // Shrinks the proposed window rectangle by fixed borders: 10 left, 33 top, 12 right, 13
    // bottom. A 400x300 window gets a 378x254 client area.
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
    r.left += 10;
    r.top += 33;
    r.right -= 12;
    r.bottom -= 13;
    return 0;
  }
  if (m == WM_NCHITTEST) {
    *handled = true;
    RECT wr;
    GetWindowRect(h, &wr);
    int x = GET_X_LPARAM(l) - wr.left, y = GET_Y_LPARAM(l) - wr.top;
    int W = wr.right - wr.left, H = wr.bottom - wr.top;
    if (x < 0 || y < 0 || x >= W || y >= H) return HTNOWHERE;
    // The sizing corner is tested before the caption, so the bottom-right 12x13 block sizes even
    // in the top rows of a short window.
    if (x >= W - 12 && y >= H - 13) return HTBOTTOMRIGHT;
    if (y < 33) return HTCAPTION;
    return HTCLIENT;
  }
  return 0;
}

TEST_F(UserTest, AProgramDrawnFrameGetsItsClientAreaHitCodesAndPlatformMoving) {
  HWND hwnd = Make(WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0, "UserTestPlain");
  handler = SkinFrame;
  // SWP_FRAMECHANGED makes the window recompute its frame through the handler that was just
  // installed.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT cr;
  GetClientRect(hwnd, &cr);
  EXPECT_EQ(cr.right, 378);
  EXPECT_EQ(cr.bottom, 254);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The client origin is the window origin plus the left and top borders: (100+10, 100+33).
  EXPECT_EQ(origin.x, 110);
  EXPECT_EQ(origin.y, 133);
  PlatformPumpMessages();
  ClearLog();
  // Two quick clicks on the caption: non-client messages carry the hit code; the double click
  // comes without CS_DBLCLKS, as on the platform.
  TestInputClick(300, 110, 0, 5000000);
  TestInputClick(300, 110, 0, 5000100);
  PlatformPumpMessages();
  auto downs = Only(WM_NCLBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 300);
  EXPECT_EQ(Count(WM_NCLBUTTONDBLCLK), 1);
  // Dragging the program's caption moves the window through the platform's loop.
  TestInputMouseMove(300, 110);
  TestInputMouseButton(300, 110, 0, true);
  TestInputMouseMove(320, 130);
  TestInputMouseButton(320, 130, 0, false);
  PlatformPumpMessages();
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // The drag moved (+20, +20), so the window goes from (100, 100) to (120, 120).
  EXPECT_EQ(wr.left, 120);
  EXPECT_EQ(wr.top, 120);
  GetClientRect(hwnd, &cr);
  EXPECT_EQ(cr.right, 378);  // the frame stays the program's after moving
}

// The same frame with a sizing band along its top, as the skinned caption has.
LRESULT BandedFrame(HWND h, UINT m, WPARAM w, LPARAM l, bool* handled) {
  if (m == WM_NCHITTEST) {
    RECT wr;
    GetWindowRect(h, &wr);
    // The top 13 rows answer HTTOP before SkinFrame's caption test. The lower-bound check keeps
    // points above the window out of the band.
    if (GET_Y_LPARAM(l) - wr.top < 13 && GET_Y_LPARAM(l) >= wr.top) {
      *handled = true;
      return HTTOP;
    }
  }
  return SkinFrame(h, m, w, l, handled);
}

TEST_F(UserTest, ABorderDragSizesOnlyASizingFrame) {
  const struct {
    DWORD style;
    int expectedTop, expectedHeight;
  } cases[] = {
      {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 130, 270},
      {WS_POPUP | WS_CAPTION, 100, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style);
    HWND hwnd = Make(c.style | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0, "UserTestPlain");
    handler = BandedFrame;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    PlatformPumpMessages();
    TestInputMouseMove(300, 104);
    TestInputMouseButton(300, 104, 0, true);
    TestInputMouseMove(300, 120);
    TestInputMouseMove(300, 134);
    TestInputMouseButton(300, 134, 0, false);
    PlatformPumpMessages();
    RECT wr;
    GetWindowRect(hwnd, &wr);
    EXPECT_EQ(wr.top, c.expectedTop);
    EXPECT_EQ(wr.bottom - wr.top, c.expectedHeight);
    EXPECT_EQ(GetCapture(), nullptr);
    handler = nullptr;
    DestroyWindow(hwnd);
    PlatformPumpMessages();
  }
}

TEST_F(UserTest, ActivationMovesFocusAndTellsBothWindows) {
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make(WS_OVERLAPPEDWINDOW, 200, 0, 100, 100);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  ClearLog();
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  std::vector<std::pair<UINT, HWND>> seq;
  // Only activation and focus messages are kept, so their order can be compared exactly.
  for (const Recorded& r : log)
    if (r.msg == WM_NCACTIVATE || r.msg == WM_ACTIVATE || r.msg == WM_KILLFOCUS || r.msg == WM_SETFOCUS)
      seq.emplace_back(r.msg, r.hwnd);
  // The old window is deactivated before the new one is activated, and focus moves only after
  // activation.
  std::vector<std::pair<UINT, HWND>> expected{{WM_NCACTIVATE, a}, {WM_ACTIVATE, a},  {WM_NCACTIVATE, b},
                                              {WM_ACTIVATE, b},   {WM_KILLFOCUS, a}, {WM_SETFOCUS, b}};
  EXPECT_EQ(seq, expected);
  auto acts = Only(WM_ACTIVATE);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(acts[0].lParam), b);
  EXPECT_EQ(LOWORD(acts[1].wParam), WA_ACTIVE);
  // Hiding the active window hands activation back.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  // A click on an inactive window activates it with WA_CLICKACTIVE.
  ShowWindow(b, SW_SHOWNA);
  ClearLog();
  TestInputClick(250, 50);
  PlatformPumpMessages();
  EXPECT_EQ(GetActiveWindow(), b);
  acts = Only(WM_ACTIVATE);
  ASSERT_FALSE(acts.empty());
  EXPECT_EQ(LOWORD(acts.back().wParam), WA_CLICKACTIVE);
}

}  // namespace

namespace {

TEST_F(UserTest, CaretShowsOnlyWhenEveryHideIsMatched) {
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 14));
  // A new caret starts hidden.
  EXPECT_FALSE(PlatformCaretShown(nullptr, nullptr));  // created hidden
  // ShowCaret fails for a window that does not own the caret.
  EXPECT_FALSE(ShowCaret(other));
  EXPECT_TRUE(ShowCaret(hwnd));
  SetCaretPos(5, 6);
  HWND owner = nullptr;
  RECT r{};
  ASSERT_TRUE(PlatformCaretShown(&owner, &r));
  EXPECT_EQ(owner, hwnd);
  EXPECT_EQ(r.left, 5);
  // The caret's bottom is its y position plus its height: 6 + 14 = 20.
  EXPECT_EQ(r.bottom, 20);
  HideCaret(hwnd);
  HideCaret(hwnd);
  // Hides are counted, so after two hides the caret shows again only on the second ShowCaret.
  ShowCaret(hwnd);
  EXPECT_FALSE(PlatformCaretShown(nullptr, nullptr));
  ShowCaret(hwnd);
  EXPECT_TRUE(PlatformCaretShown(nullptr, nullptr));
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 5);
  EXPECT_TRUE(DestroyCaret());
  // Destroying the caret also leaves nothing shown.
  EXPECT_FALSE(PlatformCaretShown(nullptr, nullptr));
}

}  // namespace
