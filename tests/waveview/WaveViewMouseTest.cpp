// Selection editing with the mouse, driven through the real input path.
#include "WaveViewTestSupport.h"

namespace wavetest {
namespace {

// Drag presses at fromX, moves and releases at toX; DoubleClick sends two clicks at toX.
enum class Act { Drag, DoubleClick, Press };

struct MouseCase {
  const char* what;
  int blocks;
  bool editing;
  bool pickStart;
  bool pickEnd;
  Act act;
  int fromX;  // client x where the drag starts
  int toX;    // client x of the release or the double click
  int start;  // expected selection afterwards
  int end;
  WPARAM notice;  // 0: the owner hears nothing
};

// Zoom 2.0, scrolled to x 100: the start (block 220) is at client x 10, the end (block 400) at 100.
const MouseCase kMouseCases[] = {
    {"start dragged right", 2000, true, false, false, Act::Drag, 10, 30, 260, 400, PN_VIEW_SEL_START},
    {"start dragged to within 2 pixels of the end", 2000, true, false, false, Act::Drag, 12, 98, 220, 400, 0},
    {"start dragged past the end", 2000, true, false, false, Act::Drag, 8, 150, 220, 400, 0},
    {"end dragged right", 2000, true, false, false, Act::Drag, 101, 150, 220, 500, PN_VIEW_SEL_END},
    {"end dragged onto the start", 2000, true, false, false, Act::Drag, 99, 11, 220, 400, 0},
    {"press away from the handles", 2000, true, false, false, Act::Drag, 50, 70, 220, 400, 0},
    {"handles fixed while editing is off", 2000, false, false, false, Act::Drag, 10, 30, 220, 400, 0},
    {"double click with both picks moves the start", 2000, true, true, true, Act::DoubleClick, 0, 40, 280, 400,
     PN_VIEW_SEL_START},
    {"double click moves the end", 2000, true, false, true, Act::DoubleClick, 0, 300, 220, 800, PN_VIEW_SEL_END},
    {"double click with editing off", 2000, false, true, false, Act::DoubleClick, 0, 40, 220, 400, 0},
    {"double click without a pick", 2000, true, false, false, Act::DoubleClick, 0, 40, 220, 400, 0},
    {"two blocks take no editing", 2, true, true, false, Act::DoubleClick, 0, 1, 220, 400, 0},
};

// A block at client x is (x + 100) x 2: dragging the start from 10 to 30 gives 260, and a double
// click at 300 gives 800. A start dropped within 2 pixels of the end or past it, or an end dropped
// onto the start, leaves the selection as it was and sends nothing.
TEST_F(WaveViewTest, SelectionHandlesFollowTheMouse) {
  DWORD clock = GetTickCount();
  for (const MouseCase& c : kMouseCases) {
    // Ten seconds of clock between cases keep one case's clicks from pairing with the clicks of
    // the case before.
    clock += 10000;  // apart from the clicks of the case before
    SCOPED_TRACE(c.what);
    Notices().clear();
    // Every case gets a new view at zoom 2 with the same 220..400 selection.
    mydrawview* v = MakeView(c.blocks, CRect(0, 0, 500, 200), 2.0f);
    v->selStart = 220;
    v->selEnd = 400;
    v->selEditing = c.editing;
    v->pickStart = c.pickStart;
    v->pickEnd = c.pickEnd;
    v->ScrollToPosition(CPoint(100, 0));
    Repaint(v);
    // With two blocks the view stays at x 0 instead of scrolling to 100.
    ASSERT_EQ(v->GetScrollPosition().x, c.blocks > 200 ? 100 : 0);
    // Halfway down the wave area.
    const int y = v->waveBottom / 2;
    if (c.act == Act::Drag) {
      const POINT from = Screen(v, c.fromX, y), to = Screen(v, c.toX, y);
      TestInputMouseMove(from.x, from.y);
      TestInputMouseButton(from.x, from.y, 0, true);
      PlatformPumpMessages();
      if (c.notice != 0) {
        // Checked right after the press: the start handle gives dragMode 1 and the end handle 2.
        EXPECT_EQ(v->dragMode, c.notice == PN_VIEW_SEL_START ? 1 : 2);
      }
      TestInputMouseMove(to.x, to.y);
      TestInputMouseButton(to.x, to.y, 0, false);
    } else {
      const POINT at = Screen(v, c.toX, y);
      TestInputMouseMove(at.x, at.y);
      // Two clicks 100 ms apart on one spot make a double click; with both picks set, the start is
      // the one that moves.
      TestInputClick(at.x, at.y, 0, clock);
      TestInputClick(at.x, at.y, 0, clock + 100);
    }
    PlatformPumpMessages();
    EXPECT_EQ(v->selStart, c.start);
    EXPECT_EQ(v->selEnd, c.end);
    // Every case ends with no drag under way and no handle hovered.
    EXPECT_EQ(v->dragMode, 0);
    EXPECT_FALSE(v->overHandle);
    if (c.notice == 0) {
      EXPECT_TRUE(Notices().empty());
    } else {
      ASSERT_EQ(Notices().size(), 1u);
      EXPECT_EQ(Notices()[0].code, c.notice);
      // The single notice carries the block of the handle that moved.
      EXPECT_EQ(Notices()[0].block, c.notice == PN_VIEW_SEL_START ? c.start : c.end);
    }
    delete v;
    views.clear();
  }
}

TEST_F(WaveViewTest, DragLineMovesWithoutTraceAndTheHandleLineStays) {
  mydrawview* v = MakeView(2000, CRect(0, 0, 500, 200), 2.0f);
  v->selStart = 220;
  v->selEnd = 400;
  v->selEditing = true;
  v->ScrollToPosition(CPoint(100, 0));
  Repaint(v);
  const int y = v->waveBottom / 2;
  const COLORREF at20 = Pixel(v, 20, y), at30 = Pixel(v, 30, y);

  // The drag passes through x 20 before reaching x 30, where the start lands on (30 + 100) x 2 =
  // 260.
  const POINT from = Screen(v, 10, y), mid = Screen(v, 20, y), to = Screen(v, 30, y);
  TestInputMouseMove(from.x, from.y);
  TestInputMouseButton(from.x, from.y, 0, true);
  TestInputMouseMove(mid.x, mid.y);
  PlatformPumpMessages();
  EXPECT_EQ(Pixel(v, 20, y), ~(at20 ^ 0xFF00FF) & 0xFFFFFF) << "the magenta drag line, drawn NOT-XOR";
  TestInputMouseMove(to.x, to.y);
  PlatformPumpMessages();
  EXPECT_EQ(Pixel(v, 20, y), at20) << "moved on, it leaves nothing behind";
  TestInputMouseButton(to.x, to.y, 0, false);
  PlatformPumpMessages();
  ASSERT_EQ(v->selStart, 260);
  // Released: the drag line is gone and the committed black line inverts what lies under it, until
  // the owner repaints the view.
  EXPECT_EQ(Pixel(v, 30, y), ~at30 & 0xFFFFFF);
}

TEST_F(WaveViewTest, HoveringAHandleShowsTheSizingCursor) {
  mydrawview* v = MakeView(600, CRect(0, 0, 500, 200));
  // The handles sit at client x 100 and 300 here.
  v->selStart = 100;
  v->selEnd = 300;
  const int y = v->waveBottom / 2;
  const struct {
    bool editing;
    int x;
    bool over;
  } cases[] = {{true, 96, true}, {true, 104, true}, {true, 105, false}, {true, 200, false},
               {true, 296, true}, {true, 295, false}, {false, 100, false}};
  for (const auto& c : cases) {
    v->selEditing = c.editing;
    const POINT p = Screen(v, c.x, y);
    TestInputMouseMove(p.x, p.y);
    PlatformPumpMessages();
    EXPECT_EQ(v->overHandle, c.over) << c.x;
    // The cursor shape follows overHandle: the east-west sizing cursor over a handle, the arrow
    // elsewhere.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.over ? IDC_SIZEWE : IDC_ARROW)) << c.x;
  }
}

}  // namespace
}  // namespace wavetest
