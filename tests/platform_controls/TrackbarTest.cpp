// Trackbars and progress bars.
#include <algorithm>
#include <cstdlib>

#include "ControlsFixture.h"

namespace {

class TrackbarTest : public ControlsTest {
 public:
  std::vector<UINT> notifyCodes;
  std::vector<std::pair<DWORD, DWORD_PTR>> stages;

  void SetUp() override {
    ControlsTest::SetUp();
    handler = [this](UINT m, WPARAM, LPARAM l, bool*) -> LRESULT {
      if (m != WM_NOTIFY) return 0;
      auto* nm = reinterpret_cast<NMHDR*>(l);
      notifyCodes.push_back(nm->code);
      return 0;
    };
  }
  std::vector<int> ScrollCodes(UINT msg = WM_HSCROLL) const {
    std::vector<int> out;
    for (const Sent& s : sent)
      if (s.msg == msg) out.push_back(LOWORD(s.wParam));
    return out;
  }
};

TEST_F(TrackbarTest, RangePositionTicksAndSelectionByMessages) {
  HWND t = Make(TRACKBAR_CLASS, "", TBS_AUTOTICKS | TBS_ENABLESELRANGE, 10, 10, 220, 40, 700);
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(-10, 10));
  EXPECT_EQ(SendMessageA(t, TBM_GETRANGEMIN, 0, 0), -10);
  EXPECT_EQ(SendMessageA(t, TBM_GETRANGEMAX, 0, 0), 10);
  SendMessageA(t, TBM_SETPOS, TRUE, 50);
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 10) << "positions are kept in the range";
  SendMessageA(t, TBM_SETPOS, TRUE, -3);
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), -3);
  SendMessageA(t, TBM_SETTICFREQ, 5, 0);
  EXPECT_EQ(SendMessageA(t, TBM_GETNUMTICS, 0, 0), 5);  // -10, -5, 0, 5, 10
  EXPECT_EQ(SendMessageA(t, TBM_SETPAGESIZE, 0, 4), 20);
  EXPECT_EQ(SendMessageA(t, TBM_GETPAGESIZE, 0, 0), 4);
  SendMessageA(t, TBM_SETSEL, TRUE, MAKELPARAM(-5, 5));
  EXPECT_EQ(SendMessageA(t, TBM_GETSELSTART, 0, 0), -5);
  EXPECT_EQ(SendMessageA(t, TBM_GETSELEND, 0, 0), 5);

  RECT channel{}, thumb{};
  SendMessageA(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  EXPECT_LT(channel.left, thumb.left);
  EXPECT_GT(channel.right, thumb.right);
  SendMessageA(t, TBM_SETPOS, TRUE, -10);
  RECT first{};
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ((first.left + first.right) / 2, channel.left) << "the minimum sits at the channel's start";
  EXPECT_TRUE(Commands(t).empty());
  EXPECT_TRUE(ScrollCodes().empty()) << "messages from the program notify nobody";
}

TEST_F(TrackbarTest, DraggingTheThumbAndPagingSendScrollCodes) {
  HWND t = Make(TRACKBAR_CLASS, "", TBS_NOTICKS, 10, 10, 220, 30, 701);
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  RECT thumb{}, channel{};
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageA(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  POINT grab = At(t, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  POINT end = At(t, channel.right + 40, (thumb.top + thumb.bottom) / 2);
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(grab.x + 50, grab.y);
  TestInputMouseMove(end.x, end.y);
  TestInputMouseButton(end.x, end.y, 0, false);
  Pump();
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 100);
  std::vector<int> codes = ScrollCodes();
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], TB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], TB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), TB_ENDTRACK);
  EXPECT_EQ(HIWORD(Only(WM_HSCROLL).back().wParam), 100);
  EXPECT_EQ(reinterpret_cast<HWND>(Only(WM_HSCROLL).back().lParam), t);
  EXPECT_EQ(std::count(notifyCodes.begin(), notifyCodes.end(), static_cast<UINT>(NM_RELEASEDCAPTURE)), 1);
  EXPECT_EQ(GetCapture(), nullptr);

  sent.clear();
  Click(At(t, channel.left + 2, (thumb.top + thumb.bottom) / 2));
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 80);
  EXPECT_EQ(ScrollCodes(), (std::vector<int>{TB_PAGEUP, TB_ENDTRACK}));
}

TEST_F(TrackbarTest, KeysMoveByLineAndPageAndVerticalBarsScrollVertically) {
  HWND t = Make(TRACKBAR_CLASS, "", TBS_VERT | TBS_BOTH, 10, 10, 40, 200, 702);
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 50));
  SendMessageA(t, TBM_SETLINESIZE, 0, 2);
  SendMessageA(t, TBM_SETPAGESIZE, 0, 10);
  SetFocus(t);
  struct Case {
    UINT vk;
    int code;
    int pos;
  };
  const Case cases[] = {{VK_DOWN, TB_LINEDOWN, 2}, {VK_NEXT, TB_PAGEDOWN, 12},  {VK_UP, TB_LINEUP, 10},
                        {VK_END, TB_BOTTOM, 50},   {VK_RIGHT, TB_LINEDOWN, 50}, {VK_HOME, TB_TOP, 0},
                        {VK_PRIOR, TB_PAGEUP, 0}};
  for (const Case& c : cases) {
    sent.clear();
    Key(c.vk);
    EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), c.pos) << c.vk;
    EXPECT_EQ(ScrollCodes(WM_VSCROLL), (std::vector<int>{c.code, TB_ENDTRACK})) << c.vk;
  }
  EXPECT_TRUE(ScrollCodes(WM_HSCROLL).empty());
}

TEST_F(TrackbarTest, CustomDrawVisitsEveryPartAndCanSkipTheThumb) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  handler = [&](UINT m, WPARAM, LPARAM l, bool* handled) -> LRESULT {
    if (m != WM_NOTIFY || reinterpret_cast<NMHDR*>(l)->code != NM_CUSTOMDRAW) return 0;
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(l);
    stages.emplace_back(cd->dwDrawStage, cd->dwItemSpec);
    *handled = true;
    if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->dwDrawStage == CDDS_ITEMPREPAINT && cd->dwItemSpec == TBCD_THUMB) {
      FillRect(cd->hdc, &cd->rc, red);
      return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
  };
  HWND t = Make(TRACKBAR_CLASS, "", TBS_AUTOTICKS, 10, 10, 220, 40, 703);
  SendMessageA(t, TBM_SETPOS, TRUE, 50);
  UpdateWindow(parent);
  Pump();
  std::vector<std::pair<DWORD, DWORD_PTR>> expect = {{CDDS_PREPAINT, 0},
                                                     {CDDS_ITEMPREPAINT, TBCD_TICS},
                                                     {CDDS_ITEMPREPAINT, TBCD_CHANNEL},
                                                     {CDDS_ITEMPREPAINT, TBCD_THUMB}};
  ASSERT_GE(stages.size(), 4u);
  std::vector<std::pair<DWORD, DWORD_PTR>> last(stages.end() - 4, stages.end());
  EXPECT_EQ(last, expect);
  RECT thumb{};
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  EXPECT_EQ(Pixel(t, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), RGB(255, 0, 0));
  handler = nullptr;
  DestroyWindow(t);
  DeleteObject(red);
}

TEST_F(TrackbarTest, SelectionRangeStyleWidensTheChannelAroundTheThumbsMiddle) {
  const struct {
    DWORD style;
    int thickness;
  } cases[] = {{TBS_NOTICKS, 4}, {TBS_NOTICKS | TBS_ENABLESELRANGE, 10}, {TBS_VERT | TBS_ENABLESELRANGE, 10}};
  int id = 720;
  for (const auto& c : cases) {
    bool vertical = (c.style & TBS_VERT) != 0;
    HWND t = Make(TRACKBAR_CLASS, "", c.style, 10, 10, vertical ? 40 : 200, vertical ? 200 : 40, id++);
    RECT channel{}, thumb{};
    SendMessageA(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    EXPECT_EQ(channel.bottom - channel.top, c.thickness) << c.style;
    // The channel is reported lying; its middle lines up with the thumb's middle across the bar.
    int thumbMiddle = vertical ? (thumb.left + thumb.right) / 2 : (thumb.top + thumb.bottom) / 2;
    EXPECT_LE(std::abs((channel.top + channel.bottom) / 2 - thumbMiddle), 1) << c.style;
  }
}

TEST_F(ControlsTest, ProgressBarPositionsStepsAndColours) {
  HWND p = Make(PROGRESS_CLASS, "", PBS_SMOOTH, 10, 10, 202, 20, 800);
  EXPECT_EQ(SendMessageA(p, PBM_SETRANGE32, 0, 200), MAKELONG(0, 100));
  EXPECT_EQ(SendMessageA(p, PBM_SETPOS, 50, 0), 0);
  EXPECT_EQ(SendMessageA(p, PBM_DELTAPOS, 500, 0), 50);
  EXPECT_EQ(SendMessageA(p, PBM_GETPOS, 0, 0), 200) << "kept in the range";
  SendMessageA(p, PBM_SETSTEP, 30, 0);
  SendMessageA(p, PBM_SETPOS, 180, 0);
  SendMessageA(p, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageA(p, PBM_GETPOS, 0, 0), 10) << "stepping past the end wraps";
  PBRANGE r{};
  EXPECT_EQ(SendMessageA(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.iHigh, 200);

  SendMessageA(p, PBM_SETPOS, 100, 0);
  SendMessageA(p, PBM_SETBARCOLOR, 0, RGB(0, 160, 0));
  SendMessageA(p, PBM_SETBKCOLOR, 0, RGB(0, 0, 0));
  EXPECT_EQ(Pixel(p, 40, 10), RGB(0, 160, 0));
  EXPECT_EQ(Pixel(p, 160, 10), RGB(0, 0, 0));
}

}  // namespace
