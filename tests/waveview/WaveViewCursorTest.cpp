// The playback cursor and seeking: where the cursor is drawn and when the view pages.
#include "WaveViewTestSupport.h"

namespace wavetest {
namespace {

int ClientWidth(mydrawview* v) {
  CRect rc;
  v->GetClientRect(&rc);
  return rc.Width();
}

struct CursorStep {
  WPARAM code;
  int block;
  int scrollAfter;  // -1: the scroll position does not change
  bool shown;       // cursorShown afterwards
  int cursorX;      // content x of the cursor afterwards (when shown)
};

TEST_F(WaveViewTest, CursorPagesAndSeekScrollsAsTheTableSays) {
  mydrawview* v = MakeView(2000, CRect(0, 0, 502, 202));
  const int W = ClientWidth(v);
  ASSERT_EQ(W, 500);
  const int most = 2020 - W;  // the scroll sizes are the blocks plus 20
  const CursorStep steps[] = {
      {PN_VIEW_CURSOR, 2000, -1, false, 0},             // out of range: ignored
      {PN_VIEW_SEEK, 100, -1, false, 0},                // before the last half screen, no cursor: nothing
      {PN_VIEW_CURSOR, 100, -1, true, 100},             // inside the window
      {PN_VIEW_CURSOR, 499, -1, true, 499},
      {PN_VIEW_CURSOR, 800, 798, true, 800},            // off the right edge: paged, 2 pixels from the left
      {PN_VIEW_CURSOR, 0, -1, true, 0},                 // left of the window: drawn outside, no paging back
      {PN_VIEW_SEEK, 1200, 1180, true, 1200},           // with a cursor: 20 pixels from the left
      {PN_VIEW_SEEK, 1900, 2000 - W, true, 1900},       // last half screen: the end of the content
      {PN_VIEW_CURSOR, 1999, -1, true, 1999},           // the last block, inside the window
      {PN_VIEW_REPAINT, 0, -1, false, 1999},
      {PN_VIEW_SEEK, 1950, -1, true, 1950},             // last half screen without a cursor: drawn, no scroll
  };
  for (const CursorStep& s : steps) {
    const int before = v->GetScrollPosition().x;
    v->SendMessage(WM_PRIVATE_NOTIFY, s.code, s.block);
    SCOPED_TRACE(testing::Message() << s.code << " " << s.block);
    EXPECT_EQ(v->GetScrollPosition().x, s.scrollAfter < 0 ? before : s.scrollAfter);
    EXPECT_EQ(v->cursorShown, s.shown);
    if (s.shown) {
      EXPECT_EQ(v->cursorX, s.cursorX);
    }
    PlatformPumpMessages();
  }
  // Paging stops at the end of the scroll range.
  v->ScrollToPosition(CPoint(0, 0));
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 1999);
  EXPECT_EQ(v->GetScrollPosition().x, most);
}

TEST_F(WaveViewTest, CursorIsDrawnNotXorAndMovesWithoutTrace) {
  mydrawview* v = MakeView(400, CRect(0, 0, 502, 202));
  const int y = 5;
  const COLORREF at100 = Pixel(v, 100, y), at150 = Pixel(v, 150, y);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 100);
  EXPECT_EQ(Pixel(v, 100, y), ~(at100 ^ 0x0000FF) & 0xFFFFFF) << "red, NOT-XOR";
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 150);
  EXPECT_EQ(Pixel(v, 100, y), at100) << "the old cursor is erased";
  EXPECT_EQ(Pixel(v, 150, y), ~(at150 ^ 0x0000FF) & 0xFFFFFF);

  // A paint wipes the cursor; the next one does not leave a line where it was.
  Repaint(v);
  EXPECT_TRUE(v->cursorShown);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 160);
  EXPECT_EQ(Pixel(v, 150, y), at150);

  // Seeking draws in black.
  Repaint(v);
  const COLORREF at300 = Pixel(v, 300, y);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_SEEK, 300);
  EXPECT_EQ(Pixel(v, 300, y), ~at300 & 0xFFFFFF);
}

TEST_F(WaveViewTest, DisplayCommandsRepaintAndHideTheCursor) {
  mydrawview* v = MakeView(400, CRect(0, 0, 502, 202));
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 10);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_SCHEME, 3);
  EXPECT_EQ(v->colourScheme, 3);
  EXPECT_FALSE(v->cursorShown);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 10);
  v->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_OPTION, 5);
  EXPECT_EQ(v->displayOption, 5);
  EXPECT_FALSE(v->cursorShown);
}

}  // namespace
}  // namespace wavetest
