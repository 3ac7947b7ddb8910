// A window's own scroll bars: room in the frame, showing and hiding with the range, painting and the
// mouse loop that reports arrows, pages and thumb drags to the window.
#include <sys/stat.h>

#include <thread>

#include "UserFixture.h"
#include "platform/controls/FlatScrollBar.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr int kBar = 16;

RECT ClientOf(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

class ScrollBarTest : public UserTest {
 protected:
  // A popup window at (100, 100) of 200 x 150 with a one-pixel border, whose handler moves the
  // position the way a real window does; `line` and `page` are its steps.
  HWND MakeScroller(DWORD bars, int range = 100, int page = 10) {
    HWND h = Make(WS_POPUP | WS_VISIBLE | WS_BORDER | bars, 100, 100, 200, 150);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, range - 1, static_cast<UINT>(page), 0, 0};
    for (int bar : {SB_HORZ, SB_VERT})
      if (bars & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) SetScrollInfo(h, bar, &si, TRUE);
    handler = [this](HWND w, UINT m, WPARAM wp, LPARAM, bool* handled) -> LRESULT {
      if (m != WM_VSCROLL && m != WM_HSCROLL) return 0;
      *handled = true;
      int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
      int pos = GetScrollPos(w, bar);
      switch (LOWORD(wp)) {
        case SB_LINEDOWN:
          pos += 1;
          break;
        case SB_LINEUP:
          pos -= 1;
          break;
        case SB_PAGEDOWN:
          pos += 10;
          break;
        case SB_PAGEUP:
          pos -= 10;
          break;
        case SB_THUMBTRACK:
          tracked.push_back(static_cast<short>(HIWORD(wp)));
          {
            SCROLLINFO now{sizeof now, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(w, bar, &now);
            trackPosSeen.push_back(now.nTrackPos);
          }
          return 0;
        case SB_THUMBPOSITION:
          pos = static_cast<short>(HIWORD(wp));
          break;
        default:
          return 0;
      }
      SetScrollPos(w, bar, pos, TRUE);
      return 0;
    };
    PlatformPumpMessages();
    ClearLog();
    return h;
  }

  std::vector<int> Codes(UINT msg) {
    std::vector<int> out;
    for (const Recorded& r : Only(msg)) out.push_back(LOWORD(r.wParam));
    return out;
  }

  static void Press(POINT p) {
    TestInputMouseMove(p.x, p.y);
    TestInputMouseButton(p.x, p.y, 0, true);
  }
  static void Release(POINT p) { TestInputMouseButton(p.x, p.y, 0, false); }

  std::vector<int> tracked, trackPosSeen;
};

// Screen points of a bar with a one-pixel border at (100, 100), 200 x 150, the other bar shown too.
// Along the vertical bar: arrows of 16 at 101..116 and 217..232, a thumb of 19 pixels at the top.
TEST_F(ScrollBarTest, BarsTakeTheirRoomFromTheClientAndAnswerHitTests) {
  struct Case {
    DWORD bars;
    LONG clientW, clientH;
  };
  static const Case kCases[] = {{0, 198, 148},
                                {WS_VSCROLL, 198 - kBar, 148},
                                {WS_HSCROLL, 198, 148 - kBar},
                                {WS_VSCROLL | WS_HSCROLL, 182, 132}};
  for (const Case& c : kCases) {
    HWND h = MakeScroller(c.bars);
    RECT rc = ClientOf(h);
    EXPECT_EQ(rc.right, c.clientW) << c.bars;
    EXPECT_EQ(rc.bottom, c.clientH) << c.bars;
    auto hit = [h](int x, int y) { return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    EXPECT_EQ(hit(290, 150), (c.bars & WS_VSCROLL) ? HTVSCROLL : HTCLIENT) << c.bars;
    EXPECT_EQ(hit(150, 240), (c.bars & WS_HSCROLL) ? HTHSCROLL : HTCLIENT) << c.bars;
    if (c.bars == (WS_VSCROLL | WS_HSCROLL)) {
      EXPECT_NE(hit(290, 240), HTVSCROLL);  // the corner box
    }
    DestroyWindow(h);
  }
}

TEST_F(ScrollBarTest, TheRangeShowsAndHidesTheBarUnlessItIsKeptDisabled) {
  HWND h = MakeScroller(0);
  int sizes = 0;
  handler = [&](HWND, UINT m, WPARAM, LPARAM, bool*) -> LRESULT {
    sizes += m == WM_SIZE;
    return 0;
  };
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(ClientOf(h).right, 198 - kBar);
  EXPECT_EQ(sizes, 1);

  si.nPage = 100;  // everything fits
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(ClientOf(h).right, 198);

  si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(ClientOf(h).right, 198 - kBar);
  ClearLog();
  RECT wr;
  GetWindowRect(h, &wr);
  TestInputClick(wr.right - 8, wr.bottom - 8);  // the down arrow of a disabled bar
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_VSCROLL), 0);

  // A position set alone neither shows nor hides; ShowScrollBar does.
  SetScrollPos(h, SB_VERT, 50, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
  ShowScrollBar(h, SB_VERT, FALSE);
  EXPECT_EQ(ClientOf(h).right, 198);
}

TEST_F(ScrollBarTest, FlatBarsWithBothArrowsDisabledAreSwitchedOff) {
  HWND h = MakeScroller(WS_VSCROLL | WS_HSCROLL);
  InitializeFlatSB(h);
  FlatSB_EnableScrollBar(h, SB_BOTH, ESB_DISABLE_BOTH);
  EXPECT_EQ(ClientOf(h).right, 198);
  EXPECT_EQ(ClientOf(h).bottom, 148);
  // The values stay for whoever paints bars of their own.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 30, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 30);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(290, 150)), HTCLIENT);
  FlatSB_EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH);
  EXPECT_EQ(ClientOf(h).right, 198 - kBar);
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndTrackReportTheirCodesThenTheEnd) {
  struct Case {
    POINT at;
    int bar, startPos, code, endPos;
  };
  // Vertical bar x = 283..298, y = 101..232; horizontal bar y = 233..248, x = 101..282.
  static const Case kCases[] = {
      {{290, 105}, SB_VERT, 20, SB_LINEUP, 19},    {{290, 228}, SB_VERT, 20, SB_LINEDOWN, 21},
      {{290, 120}, SB_VERT, 50, SB_PAGEUP, 40},    {{290, 210}, SB_VERT, 20, SB_PAGEDOWN, 30},
      {{105, 240}, SB_HORZ, 20, SB_LINELEFT, 19},  {{278, 240}, SB_HORZ, 20, SB_LINERIGHT, 21},
      {{260, 240}, SB_HORZ, 20, SB_PAGERIGHT, 30},
  };
  for (const Case& c : kCases) {
    HWND h = MakeScroller(WS_VSCROLL | WS_HSCROLL);
    SetScrollPos(h, c.bar, c.startPos, TRUE);
    ClearLog();
    TestInputClick(c.at.x, c.at.y);
    PlatformPumpMessages();
    UINT msg = c.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    EXPECT_EQ(Codes(msg), (std::vector<int>{c.code, SB_ENDSCROLL})) << c.at.x << "," << c.at.y;
    for (const Recorded& r : Only(msg)) EXPECT_EQ(r.lParam, 0);
    EXPECT_EQ(GetScrollPos(h, c.bar), c.endPos) << c.at.x << "," << c.at.y;
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(h);
  }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksPositionsAndSettlesWhereItIsDropped) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    tracked.clear();
    trackPosSeen.clear();
    HWND h = MakeScroller(WS_VSCROLL | WS_HSCROLL);
    bool vert = bar == SB_VERT;
    // The thumb sits just after the first arrow at position 0.
    POINT grab = vert ? POINT{290, 101 + kBar + 5} : POINT{101 + kBar + 5, 240};
    Press(grab);
    for (int step = 1; step <= 4; ++step) {
      POINT p = vert ? POINT{grab.x, grab.y + step * 20} : POINT{grab.x + step * 30, grab.y};
      TestInputMouseMove(p.x, p.y);
    }
    POINT end = vert ? POINT{grab.x, 400} : POINT{600, grab.y};  // far past the end
    TestInputMouseMove(end.x, end.y);
    Release(end);
    PlatformPumpMessages();
    UINT msg = vert ? WM_VSCROLL : WM_HSCROLL;
    std::vector<int> codes = Codes(msg);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    ASSERT_FALSE(tracked.empty());
    EXPECT_TRUE(std::is_sorted(tracked.begin(), tracked.end()));
    EXPECT_EQ(tracked, trackPosSeen);
    EXPECT_EQ(tracked.back(), 90);  // the last position: range 100, page 10
    EXPECT_EQ(GetScrollPos(h, bar), 90);
    DestroyWindow(h);
  }
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsUntilReleased) {
  HWND h = MakeScroller(WS_VSCROLL);
  POINT down{290, 145};  // client height 148: the down arrow ends at y 248
  down.y = 100 + 1 + 148 - 8;
  // Released once the press and a repeat have scrolled.
  std::thread releaser([this, down] {
    testwait::Until([this] { return Codes(WM_VSCROLL).size() >= 2; });
    Release(down);
  });
  Press(down);
  PlatformPumpMessages();
  releaser.join();
  PlatformPumpMessages();
  std::vector<int> codes = Codes(WM_VSCROLL);
  ASSERT_GE(codes.size(), 3u);  // the press, at least one repeat, the end
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  for (size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], SB_LINEDOWN);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), static_cast<int>(codes.size()) - 1);
}

TEST_F(ScrollBarTest, TheBarIsPaintedWithItsThumbAtThePosition) {
  HWND h = MakeScroller(WS_VSCROLL);
  SetScrollPos(h, SB_VERT, 90, TRUE);  // the thumb at the bottom of the track
  PlatformPumpMessages();
  // Window coordinates: bar x 183..198, arrows y 1..16 and 133..148, track between.
  const std::uint32_t face = Bgr(GetSysColor(COLOR_BTNFACE)), track = Bgr(GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(PixelAt(h, 190, 40), track);
  EXPECT_EQ(PixelAt(h, 190, 125), face);  // inside the thumb, which ends at the lower arrow
  EXPECT_EQ(PixelAt(h, 190, 17 + 2), track);
  SetScrollPos(h, SB_VERT, 0, TRUE);
  PlatformPumpMessages();
  EXPECT_EQ(PixelAt(h, 190, 22), face);
  EXPECT_EQ(PixelAt(h, 190, 125), track);
  ShowScrollBar(h, SB_HORZ, TRUE);
  SetScrollPos(h, SB_HORZ, 40, TRUE);
  PlatformPumpMessages();
  std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  mkdir(dir.c_str(), 0755);
  EXPECT_TRUE(PlatformSaveWindowPng(h, (dir + "/scrollbars.png").c_str()));
}

}  // namespace
