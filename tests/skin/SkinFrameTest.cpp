// The window-frame skin: non-client metrics, hit-testing, caption buttons, its own window
// states, moving and sizing, and what it reports to its dialog.
#include "DialogTestSupport.h"
#include "platform/display/TestInput.h"

namespace {

using namespace dialogtest;

constexpr int kX = 100, kY = 100, kW = 400, kH = 300;

// Offsets are taken from the window rectangle, not the client area, so they address caption and
// border pixels directly.
POINT At(HWND h, int x, int y) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{r.left + x, r.top + y};
}

int Hit(HWND h, int x, int y) {
  POINT p = At(h, x, y);
  // The hit test is sent straight to the window with screen coordinates packed into lParam, so
  // neither real pointer movement nor stacking order is involved.
  return static_cast<int>(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
}

void Press(HWND h, int x, int y) {
  POINT p = At(h, x, y);
  // The pointer is moved before the button goes down. No pump follows, so the caller can inspect
  // the pressed state first.
  TestInputMouseMove(p.x, p.y);
  TestInputMouseButton(p.x, p.y, 0, true);
}

void Release(HWND h, int x, int y) {
  POINT p = At(h, x, y);
  TestInputMouseMove(p.x, p.y);
  TestInputMouseButton(p.x, p.y, 0, false);
  // Only the release pumps; when Press came just before, press and release are delivered together.
  skintest::Pump();
}

void ClickAt(HWND h, int x, int y) {
  Press(h, x, y);
  Release(h, x, y);
}

RECT WindowRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

TEST_F(DialogTest, NonClientAreaIsTheFramesCaptionAndBorders) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  RECT client;
  d.GetClientRect(&client);
  // 400 less 378 leaves 22 columns: 10 on the left, as the origin shows, and 12 on the right. 300
  // less 254 leaves 46 rows: 33 above and 13 below.
  EXPECT_EQ(client.right, 378);
  EXPECT_EQ(client.bottom, 254);
  POINT origin{0, 0};
  d.ClientToScreen(&origin);
  EXPECT_EQ(origin.x, kX + 10);
  EXPECT_EQ(origin.y, kY + 33);
  // The boxes came off the style; the frame keeps them as its own buttons.
  EXPECT_FALSE(d.GetStyle() & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(d.GetStyle() & WS_THICKFRAME);
}

TEST_F(DialogTest, HitTestingFindsButtonsBordersAndCaption) {
  FrameDialog& full = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  // Three frames at one place do not disturb each other, because Hit sends WM_NCHITTEST to each
  // window directly.
  FrameDialog& fullNotify = OpenFramed(IDD_FULL, true, kX, kY, kW, kH);
  FrameDialog& plainNotify = OpenFramed(IDD_PLAIN, true, kX, kY, kW, kH);
  const int W = kW, H = kH;
  // The menu cell exists only in notify mode. With all three buttons it sits left of minimise; in
  // the plain dialog it takes the maximise position.
  struct Case {
    FrameDialog* dialog;
    int x, y;
    int hit;
  } cases[] = {
      {&full, W - 12, 10, HTCLOSE},
      {&full, W - 35, 10, HTMAXBUTTON},
      {&full, W - 60, 10, HTMINBUTTON},
      {&full, W - 80, 20, HTCAPTION},  // no menu cell without notify mode
      {&fullNotify, W - 80, 20, HTMENU},
      {&plainNotify, W - 12, 10, HTCLOSE},
      {&plainNotify, W - 35, 10, HTMENU},  // where a maximise button would otherwise be
      {&plainNotify, W - 60, 20, HTCAPTION},
      {&full, 12, 8, HTSYSMENU},
      {&full, 2, 2, HTTOPLEFT},
      {&full, W - 2, 2, HTTOPRIGHT},
      {&full, 2, H - 2, HTBOTTOMLEFT},
      {&full, W - 2, H - 2, HTBOTTOMRIGHT},
      {&full, 2, 100, HTLEFT},
      {&full, W - 2, 100, HTRIGHT},
      {&full, 200, H - 2, HTBOTTOM},
      {&full, 200, 5, HTTOP},  // the top band is 13 pixels high
      {&full, 200, 12, HTTOP},
      {&full, 200, 13, HTCAPTION},
      {&full, 200, 32, HTCAPTION},
      {&full, 200, 33, HTCLIENT},
      {&full, W - 13, 100, HTCLIENT},
      {&full, W - 12, 100, HTRIGHT},
  };
  // Rows 0 to 12 are HTTOP, 13 to 32 are caption, and 33 is client, matching the 33-row top. On
  // the right, x = 387 is the last client column and 388 (W - 12) the first border column.
  for (const Case& c : cases) {
    EXPECT_EQ(Hit(c.dialog->m_hWnd, c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(DialogTest, CloseButtonNotifiesOrClosesAsTheModeSays) {
  struct Case {
    SkinHost host;
    bool notify;
    bool closeDisabled;
    UINT message;  // 0: none
    int closes;
  } cases[] = {
      {SkinHost::Orvane, true, false, WM_PRIVATE_NOTIFY, 0},
      {SkinHost::Telqua, true, false, WM_FX_SKINCMD, 0},
      {SkinHost::Brevix, true, false, WM_FX_SKINCMD, 0},
      {SkinHost::Orvane, false, false, 0, 1},
      {SkinHost::Orvane, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    // The hosts differ only in the message used in notify mode. The wParam and the lParam 1
    // checked below are the same for each.
    UseProfileOf(c.host);
    FrameDialog& d = OpenFramed(IDD_FULL, c.notify, kX, kY, kW, kH);
    // With notify mode off, m_bCloseDisabled makes the click do nothing: no close and no notice.
    d.frame.m_bCloseDisabled = c.closeDisabled ? 1 : 0;
    ClickAt(d.m_hWnd, kW - 12, 12);
    EXPECT_EQ(d.closes, c.closes);
    if (c.message == 0) {
      EXPECT_TRUE(d.notices.empty());
    } else {
      ASSERT_EQ(d.notices.size(), 1u);
      EXPECT_EQ(d.notices[0].message, c.message);
      EXPECT_EQ(d.notices[0].wParam, static_cast<WPARAM>(1333999));
      // lParam 1 identifies the close cell; the menu cell reports 2.
      EXPECT_EQ(d.notices[0].lParam, 1);
    }
    // Each dialog is destroyed so the next case's frame is the only one at the click point.
    d.DestroyWindow();
  }
}

TEST_F(DialogTest, MenuCellNotifiesInNotifyModeOnly) {
  FrameDialog& d = OpenFramed(IDD_PLAIN, true, kX, kY, kW, kH);
  // The plain dialog has no maximise button, so x = kW - 35 is its menu cell.
  ClickAt(d.m_hWnd, kW - 35, 12);
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0].message, static_cast<UINT>(WM_PRIVATE_NOTIFY));
  EXPECT_EQ(d.notices[0].wParam, static_cast<WPARAM>(PN_FRAME_COMMAND));
  EXPECT_EQ(d.notices[0].lParam, 2);
}

TEST_F(DialogTest, ButtonsActOnTheZoneUnderTheCursorAtRelease) {
  FrameDialog& d = OpenFramed(IDD_FULL, true, kX, kY, kW, kH);
  // Pressed on close, released over the caption: nothing.
  Press(d.m_hWnd, kW - 12, 12);
  skintest::Pump();
  // While the button is still down, the pressed zone is the cell where it went down.
  EXPECT_EQ(d.frame.GetPressedZone(), HTCLOSE);
  Release(d.m_hWnd, 200, 20);
  EXPECT_TRUE(d.notices.empty());
  EXPECT_FALSE(IsIconic(d.m_hWnd));
  // Pressed on minimise, released over close: the close notification.
  Press(d.m_hWnd, kW - 60, 12);
  // The action follows the zone at release, even when it differs from the pressed cell: close is
  // reported, and the window is not minimised.
  Release(d.m_hWnd, kW - 12, 12);
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0].lParam, 1);
  EXPECT_FALSE(IsIconic(d.m_hWnd));
}

TEST_F(DialogTest, MinimiseAndRestoreThroughTheFramesOwnState) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  // (kW - 60, 12) is the minimise cell.
  ClickAt(d.m_hWnd, kW - 60, 12);
  EXPECT_TRUE(IsIconic(d.m_hWnd));
  EXPECT_EQ(d.frame.GetWindowState(), CSkinFrame::kMinimised);
  // A plain SC_RESTORE returns the frame's own state to kNormal and the window to its earlier
  // rectangle.
  d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  skintest::Pump();
  EXPECT_FALSE(IsIconic(d.m_hWnd));
  EXPECT_EQ(d.frame.GetWindowState(), CSkinFrame::kNormal);
  RECT r = WindowRect(d.m_hWnd);
  EXPECT_EQ(r.left, kX);
  EXPECT_EQ(r.right - r.left, kW);
}

TEST_F(DialogTest, MaximiseFillsTheWorkAreaAndRestoreGoesBack) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // x = kW - 35 is the maximise cell.
  ClickAt(d.m_hWnd, kW - 35, 12);
  EXPECT_EQ(d.frame.GetWindowState(), CSkinFrame::kMaximised);
  RECT r = WindowRect(d.m_hWnd);
  EXPECT_EQ(r.left, work.left);
  EXPECT_EQ(r.top, work.top);
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_FALSE(IsZoomed(d.m_hWnd)) << "the platform's maximised state is not used";
  // After maximising, no caption cell is recorded as hovered.
  EXPECT_EQ(d.frame.GetHoverZone(), 0);
  // A maximised window does not move by its caption.
  Press(d.m_hWnd, 300, 20);
  TestInputMouseMove(r.left + 350, r.top + 80);
  Release(d.m_hWnd, 350, 80);
  EXPECT_EQ(WindowRect(d.m_hWnd).left, work.left);
  // The same cell now restores.
  const int W = work.right - work.left;
  // The maximise cell keeps its offset from the right edge, so it is found at W - 35 of the
  // work-area width. Clicking it restores the exact earlier rectangle.
  ClickAt(d.m_hWnd, W - 35, 12);
  EXPECT_EQ(d.frame.GetWindowState(), CSkinFrame::kNormal);
  r = WindowRect(d.m_hWnd);
  EXPECT_EQ(r.left, kX);
  EXPECT_EQ(r.top, kY);
  EXPECT_EQ(r.right - r.left, kW);
  EXPECT_EQ(r.bottom - r.top, kH);
}

TEST_F(DialogTest, DoubleClickOnTheCaptionTogglesOnlyResizableDialogs) {
  struct Case {
    UINT id;
    int state;
  } cases[] = {{IDD_FULL, CSkinFrame::kMaximised}, {IDD_PLAIN, CSkinFrame::kNormal}};
  // Explicit times make each pair a double click: 50 apart within a case and 10000 apart between
  // cases, so one case's clicks never pair with the previous case's.
  DWORD time = 9000000;
  for (const Case& c : cases) {
    FrameDialog& d = OpenFramed(c.id, false, kX, kY, kW, kH);
    POINT p = At(d.m_hWnd, 200, 20);
    time += 10000;
    TestInputClick(p.x, p.y, 0, time);
    TestInputClick(p.x, p.y, 0, time + 50);
    skintest::Pump();
    // Only IDD_FULL, which keeps WS_THICKFRAME as checked above, is maximised; IDD_PLAIN stays
    // kNormal.
    EXPECT_EQ(d.frame.GetWindowState(), c.state) << c.id;
    d.DestroyWindow();
  }
}

TEST_F(DialogTest, DraggingTheCaptionMovesAndTheBordersSize) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  Press(d.m_hWnd, 200, 20);
  TestInputMouseMove(kX + 230, kY + 30);
  Release(d.m_hWnd, 230 + 30, 30 + 10);  // relative to the window as it now stands
  RECT r = WindowRect(d.m_hWnd);
  // The expected shift of 60 and 20 is the release point (260, 40) less the grab point (200, 20).
  EXPECT_EQ(r.left, kX + 60);
  EXPECT_EQ(r.top, kY + 20);
  EXPECT_EQ(r.right - r.left, kW);
  struct Case {
    int x, y;       // grab point, relative to the window
    int dx, dy;     // drag
    int w, h;       // expected size
    int left, top;  // expected corner relative to the start
  } cases[] = {
      {kW - 3, kH - 3, 30, 20, kW + 30, kH + 20, 0, 0},  // bottom-right corner
      {2, 100, -15, 0, kW + 15, kH, -15, 0},             // left side
      {200, kH - 2, 0, -40, kW, kH - 40, 0, 0},          // bottom side
      {kW - 3, kH - 3, -400, -400, 223, 78, 0, 0},       // the minimum tracking size
  };
  // A left-side grab dragged by -15 widens the window by 15 and moves its left edge 15 to the
  // left. The bottom-right corner dragged far inward stops at 223 by 78.
  for (const Case& c : cases) {
    ::SetWindowPos(d.m_hWnd, nullptr, kX, kY, kW, kH, SWP_NOZORDER);
    // Each case starts from the same 400 by 300 rectangle, so every grab point and expected size
    // is measured against it.
    skintest::Pump();
    Press(d.m_hWnd, c.x, c.y);
    POINT p = At(d.m_hWnd, c.x + c.dx, c.y + c.dy);
    TestInputMouseMove(p.x, p.y);
    // No pump runs between the move and the release, so the frame sees a single move and then the
    // release at the same point.
    TestInputMouseButton(p.x, p.y, 0, false);
    skintest::Pump();
    r = WindowRect(d.m_hWnd);
    EXPECT_EQ(r.right - r.left, c.w) << c.x << "," << c.y;
    EXPECT_EQ(r.bottom - r.top, c.h) << c.x << "," << c.y;
    EXPECT_EQ(r.left, kX + c.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, kY + c.top) << c.x << "," << c.y;
  }
}

TEST_F(DialogTest, KeyboardFocusComesBackAfterSwitchingWindows) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  HWND second = ::GetDlgItem(d.m_hWnd, IDC_SECOND);
  ::SetFocus(second);
  ASSERT_EQ(GetFocus(), second);
  TestDialog& other = Open(IDD_CLIENT, 600, 100, 100, 60);
  SetActiveWindow(other.m_hWnd);
  skintest::Pump();
  // Pumping after each activation lets the frame see it. Focus must return to the control that had
  // it before the switch.
  EXPECT_FALSE(d.frame.IsWindowActive());
  SetActiveWindow(d.m_hWnd);
  skintest::Pump();
  EXPECT_TRUE(d.frame.IsWindowActive());
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(DialogTest, WindowTextBecomesTheCaptionText) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  // Multi-byte text passes through unchanged: both the frame's caption text and the window's own
  // text read it back.
  d.SetWindowText("新标题");
  EXPECT_STREQ(d.frame.GetCaptionText(), "新标题");
  char text[64] = {};
  d.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "新标题") << "the window keeps its text";
}

TEST_F(DialogTest, BeforeInitSkinTheFrameChangesNothing) {
  TestDialog& d = Open(IDD_FULL, kX, kY, kW, kH);
  RECT before;
  d.GetClientRect(&before);
  CSkinFrame frame;
  // Attaching fails before InitSkin, and with a null dialog both before and after it.
  EXPECT_FALSE(frame.AttachDialog(&d)) << "not initialised";
  EXPECT_FALSE(frame.AttachDialog(nullptr));
  ASSERT_TRUE(frame.InitSkin(""));
  EXPECT_FALSE(frame.AttachDialog(nullptr));
  ASSERT_TRUE(frame.AttachDialog(&d));
  ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT after;
  d.GetClientRect(&after);
  // SWP_FRAMECHANGED makes the window recompute its frame, so the client width becomes kW - 22 =
  // 378 under the skin's borders.
  EXPECT_EQ(after.right, kW - 22);
  // Attach(nullptr) detaches the frame. After the next frame change, the client width returns to
  // what the platform's frame gives.
  frame.Attach(nullptr);
  ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  d.GetClientRect(&after);
  EXPECT_EQ(after.right, before.right) << "detached: the platform's frame again";
}

TEST_F(DialogTest, EffectsLibrarySystemMenuSendsItsCommands) {
  UseProfileOf(SkinHost::Telqua);
  FrameDialog& d = OpenFramed(IDD_FULL, true, kX, kY, kW, kH);
  struct Case {
    std::vector<UINT> keys;
    LPARAM notice;
  } cases[] = {{{VK_UP}, 3}, {{VK_UP, VK_UP, VK_UP}, 4}, {{VK_UP, VK_UP}, 1}};
  // Mouse button 1 is the right button, as in the right-click case below. Presses 10000 apart
  // never count as a double click.
  DWORD time = 20000000;
  for (const Case& c : cases) {
    d.notices.clear();
    POINT p = At(d.m_hWnd, 200, 20);
    TestInputMouseMove(p.x, p.y);
    time += 10000;  // apart, so that no two presses make a double click
    TestInputMouseButton(p.x, p.y, 1, true, time);
    for (UINT vk : c.keys) {
      TestInputKey(vk, true);
      TestInputKey(vk, false);
    }
    // One Up reports 3, two report 1 and three report 4. Return picks the highlighted item, and
    // each choice arrives as a single WM_FX_SKINCMD with the same wParam.
    TestInputKey(VK_RETURN, true);
    TestInputKey(VK_RETURN, false);
    TestInputMouseButton(p.x, p.y, 1, false, time + 100);
    skintest::Pump();
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_EQ(d.notices[0].message, WM_FX_SKINCMD);
    EXPECT_EQ(d.notices[0].wParam, static_cast<WPARAM>(1333999));
    EXPECT_EQ(d.notices[0].lParam, c.notice);
  }
}

}  // namespace

namespace {

using namespace dialogtest;

// This is the id of the item MenuDialog appends, and the only system command its WindowProc
// records.
constexpr UINT kAboutCommand = 0x10;

// A dialog that adds an item to its system menu before its frame attaches, as the main window
// does, and records the system commands that reach it.
class MenuDialog : public FrameDialog {
 public:
  // MenuDialog uses the IDD_FULL template with notify mode on.
  MenuDialog() : FrameDialog(IDD_FULL, true) {}
  std::vector<WPARAM> commands;

 protected:
  BOOL OnInitDialog() override {
    // The menu is fetched and extended before the base OnInitDialog attaches the frame. When the
    // frame removes WS_SYSMENU first, no menu exists, as FrameWithoutNotificationsOpensNoMenu
    // shows.
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(menu, MF_STRING, kAboutCommand, "关于(&A)...");
    }
    return FrameDialog::OnInitDialog();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The appended command is recorded and not passed on; every other message goes to
    // FrameDialog::WindowProc.
    if (msg == WM_SYSCOMMAND && wParam == kAboutCommand) {
      commands.push_back(wParam);
      return 0;
    }
    return FrameDialog::WindowProc(msg, wParam, lParam);
  }
};

void Tap(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

// In the main program the caption opens the window's system menu with the dialog's own items;
// the last one chosen with the keyboard comes back as its system command.
TEST_F(DialogTest, ProgramCaptionOpensTheWindowsSystemMenu) {
  struct Case {
    const char* name;
    void (*open)(HWND dialog, DWORD time);
  } const cases[] = {
      {"the caption's icon",
       [](HWND h, DWORD t) {
         // (14, 9) is inside the icon cell, which hit-tests as HTSYSMENU.
         POINT p = At(h, 14, 9);
         TestInputMouseMove(p.x, p.y, t);
         TestInputClick(p.x, p.y, 0, t);
       }},
      {"a right click on the caption",
       [](HWND h, DWORD t) {
         POINT p = At(h, 200, 20);
         TestInputMouseMove(p.x, p.y, t);
         TestInputClick(p.x, p.y, 1, t);
       }},
      {"Alt+Space",
       [](HWND, DWORD) {
         TestInputKey(VK_MENU, true);
         Tap(VK_SPACE);
         TestInputKey(VK_MENU, false);
       }},
  };
  DWORD time = 30000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDialog d;
    // The dialog is created directly rather than through OpenFramed, so MenuDialog's overrides are
    // in place from creation.
    ASSERT_TRUE(d.Create(IDD_FULL, nullptr));
    ::SetWindowPos(d.m_hWnd, nullptr, kX, kY, kW, kH, SWP_NOZORDER);
    d.ShowWindow(SW_SHOW);
    ::SetActiveWindow(d.m_hWnd);
    skintest::Pump();
    EXPECT_EQ(GetWindowLongPtrA(d.m_hWnd, GWL_STYLE) & WS_SYSMENU, 0) << "the frame took the style away";
    // Each case's input is 10000 later than the last, so it cannot combine with the previous
    // case's clicks.
    time += 10000;
    c.open(d.m_hWnd, time);
    // Up from the opened menu selects its last item, the appended one, and Return chooses it. One
    // recorded command and no frame notice are expected.
    Tap(VK_UP);
    Tap(VK_RETURN);
    skintest::Pump();
    EXPECT_EQ(d.commands, std::vector<WPARAM>{kAboutCommand});
    EXPECT_TRUE(d.notices.empty());
    d.DestroyWindow();
  }
}

// A frame that does not report to its dialog leaves its icon and caption without a menu.
TEST_F(DialogTest, FrameWithoutNotificationsOpensNoMenu) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
  EXPECT_EQ(menu, nullptr) << "none was made before the frame took WS_SYSMENU away";
  // Clicking the icon cell then produces neither a notice nor a close.
  ClickAt(d.m_hWnd, 14, 9);
  EXPECT_TRUE(d.notices.empty());
  EXPECT_EQ(d.closes, 0);
}

// The effects library's frame menu opens from Alt+Space too; its "关于" is the last item.
TEST_F(DialogTest, EffectsLibraryMenuOpensFromAltSpace) {
  UseProfileOf(SkinHost::Telqua);
  FrameDialog& d = OpenFramed(IDD_FULL, true, kX, kY, kW, kH);
  ::SetActiveWindow(d.m_hWnd);
  skintest::Pump();
  TestInputKey(VK_MENU, true);
  Tap(VK_SPACE);
  TestInputKey(VK_MENU, false);
  // As with the single Up in EffectsLibrarySystemMenuSendsItsCommands, Up and Return report lParam
  // 3.
  Tap(VK_UP);
  Tap(VK_RETURN);
  skintest::Pump();
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0].message, WM_FX_SKINCMD);
  EXPECT_EQ(d.notices[0].lParam, 3);
}

}  // namespace
