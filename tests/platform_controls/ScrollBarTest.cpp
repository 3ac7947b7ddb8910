// Scroll bar controls and the scroll state of windows.
#include "ControlsFixture.h"

namespace {

TEST_F(ControlsTest, WindowScrollStateKeepsThePositionInsideRangeAndPage) {
  struct Case {
    int min, max;
    UINT page;
    int pos, expectPos;
    UINT expectPage;
  };
  const Case cases[] = {
      {0, 100, 10, 50, 50, 10}, {0, 100, 10, 95, 91, 10},  // the last page ends at max
      {0, 100, 0, 150, 100, 0}, {10, 20, 0, -5, 10, 0},
      {0, 9, 50, 3, 0, 10},  // a page larger than the range is cut to it
  };
  for (const Case& c : cases) {
    SCROLLINFO si{sizeof si, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    SetScrollInfo(parent, SB_VERT, &si, TRUE);
    SCROLLINFO back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(parent, SB_VERT, &back));
    EXPECT_EQ(back.nPos, c.expectPos) << c.pos;
    EXPECT_EQ(back.nPage, c.expectPage) << c.page;
  }
  EXPECT_TRUE(SetScrollRange(parent, SB_HORZ, 0, 40, FALSE));
  EXPECT_EQ(SetScrollPos(parent, SB_HORZ, 30, FALSE), 0);
  EXPECT_EQ(GetScrollPos(parent, SB_HORZ), 30);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(parent, SB_HORZ, &lo, &hi));
  EXPECT_EQ(hi, 40);
  EXPECT_NE(GetScrollPos(parent, SB_VERT), 30) << "each bar has its own state";
  EXPECT_TRUE(ShowScrollBar(parent, SB_BOTH, FALSE));
  EXPECT_EQ(GetScrollPos(nullptr, SB_HORZ), 0);
}

TEST_F(ControlsTest, ScrollBarControlReportsArrowsPagesAndThumbDrags) {
  HWND sb = Make(WC_SCROLLBAR, "", SBS_VERT, 10, 10, 17, 200, 990);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
  auto codes = [&] {
    std::vector<int> out;
    for (const Sent& s : Only(WM_VSCROLL)) {
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), sb);
      out.push_back(LOWORD(s.wParam));
    }
    sent.clear();
    return out;
  };
  Click(At(sb, 8, 195));
  EXPECT_EQ(codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  Click(At(sb, 8, 150));
  EXPECT_EQ(codes(), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0) << "the owner moves the bar, not the bar itself";

  POINT grab = At(sb, 8, 20), to = At(sb, 8, 120);
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(to.x, to.y);
  Pump();
  SCROLLINFO track{sizeof track, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(sb, SB_CTL, &track);
  EXPECT_GT(track.nTrackPos, 40);
  TestInputMouseButton(to.x, to.y, 0, false);
  Pump();
  std::vector<int> got = codes();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], SB_THUMBTRACK);
  EXPECT_EQ(got[1], SB_THUMBPOSITION);
  EXPECT_EQ(got[2], SB_ENDSCROLL);
  EXPECT_EQ(SendMessageA(sb, SBM_SETPOS, 95, TRUE), 0);
  EXPECT_EQ(SendMessageA(sb, SBM_GETPOS, 0, 0), 90);
}

}  // namespace
