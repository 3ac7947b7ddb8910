// The painted scroll bars of the skinned list: placement, arrows with auto-repeat, paging, thumb
// dragging, the release rules of each bar and the pixels they paint.
#include <algorithm>
#include <string>

#include "ListTestSupport.h"
#include "resources/skin/SkinIds.h"

namespace {

using listtest::ListTest;
using listtest::Pixel;
using listtest::Pump;
using listtest::PumpFor;
using listtest::PumpUntil;
using listtest::ScreenPoint;

// Builds a list with painted bars for each test and drives the bars with injected mouse input;
// Down, Up and MoveTo each send one event and pump, so a press and its release can be separated by
// moves or by timer waits.
class ListScrollBarTest : public ListTest {
 protected:
  // The layout is set before CreateScrollBars and the rows are inserted after it, so every
  // insertion happens with both bars present; the closing Pump runs the queued messages before any
  // check reads a position.
  void Make(CSkinListCtrl& list, int rows, const char* headings = "a,120;b,120", int layout = 0) {
    MakeList(list, headings);
    list.m_nScrollLayout = layout;
    list.CreateScrollBars();
    for (int i = 0; i < rows; ++i) list.InsertItemEx(i, ("row " + std::to_string(i)).c_str());
    Pump();
  }
  // Subtracts the parent's window origin from the window's screen rectangle; the test parent has
  // no caption or frame, so this also equals the parent's client coordinates.
  static RECT RelativeToParent(CWnd& w) {
    RECT r{}, p{};
    w.GetWindowRect(&r);
    ::GetWindowRect(::GetParent(w.m_hWnd), &p);
    return {r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
  }
  // Each press is a second apart from the last, so that none becomes a double click.
  static void Down(HWND h, int x, int y) {
    static DWORD next = 0;
    // The counter is shared by every call, and each press is at least a second after both the
    // previous press and the current tick; a previous press at 5000 and a tick of 3000 give 6000.
    next = std::max<DWORD>(next + 1000, GetTickCount() + 1000);
    POINT p = ScreenPoint(h, x, y);
    TestInputMouseMove(p.x, p.y);
    TestInputMouseButton(p.x, p.y, 0, true, next);
    Pump();
  }
  static void Up(HWND h, int x, int y) {
    POINT p = ScreenPoint(h, x, y);
    TestInputMouseMove(p.x, p.y);
    TestInputMouseButton(p.x, p.y, 0, false);
    Pump();
  }
  static void MoveTo(HWND h, int x, int y) {
    POINT p = ScreenPoint(h, x, y);
    TestInputMouseMove(p.x, p.y);
    Pump();
  }
  static int Height(CWnd& w) {
    CRect r;
    w.GetClientRect(&r);
    return r.Height();
  }
  static int Width(CWnd& w) {
    CRect r;
    w.GetClientRect(&r);
    return r.Width();
  }
  // Expected colours are read from the bitmap resources themselves and masked to RGB, so the
  // checks follow the art; the old selection is put back before the memory context is deleted.
  static COLORREF ArtPixel(UINT id, int x, int y) {
    CBitmap bmp;
    EXPECT_TRUE(bmp.LoadBitmap(id)) << id;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
};

TEST_F(ListScrollBarTest, BarsArePlacedAlongTheListsRightAndBottomEdges) {
  struct Case {
    int layout;
    RECT h, v;
  };
  // The list covers (10, 10, 300, 220) of a parent without caption or frame.
  const Case cases[] = {
      {0, {10, 218, 301, 230}, {300, 8, 312, 230}},
      {1, {7, 217, 298, 229}, {297, 7, 309, 229}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    CSkinListCtrl list;
    // Set before Make so the check after it shows that building the list clears the flag.
    list.m_bTallRows = 1;
    Make(list, 3, "a,120", c.layout);
    EXPECT_EQ(list.m_bTallRows, 0);
    RECT h = RelativeToParent(list.GetHScrollBar()), v = RelativeToParent(list.GetVScrollBar());
    EXPECT_TRUE(EqualRect(&h, &c.h)) << h.left << "," << h.top << "," << h.right << "," << h.bottom;
    EXPECT_TRUE(EqualRect(&v, &c.v)) << v.left << "," << v.top << "," << v.right << "," << v.bottom;
    // Both bars are siblings of the list under the test parent, not children of the list.
    for (CWnd* bar : {static_cast<CWnd*>(&list.GetHScrollBar()), static_cast<CWnd*>(&list.GetVScrollBar())}) {
      EXPECT_EQ(bar->GetParent(), &parent);
      EXPECT_EQ(bar->GetDlgCtrlID(), 0xFFFF);
      EXPECT_EQ(bar->GetStyle() & (WS_GROUP | SS_NOTIFY), static_cast<DWORD>(WS_GROUP | SS_NOTIFY));
    }
    EXPECT_EQ(list.GetVScrollBar().m_pList, &list);
    // Destroying the list does not destroy its bars, which are children of the parent, so each bar
    // window is destroyed here while the list object of this iteration still exists.
    list.DestroyWindow();
    list.GetHScrollBar().DestroyWindow();
    list.GetVScrollBar().DestroyWindow();
  }
}

TEST_F(ListScrollBarTest, DownArrowStepsOnceAClickAndRepeatsWhileHeld) {
  CSkinListCtrl list;
  Make(list, 40);
  CListVScrollBar& bar = list.GetVScrollBar();
  const int h = Height(bar);
  // A click 20 pixels above the bottom hits the down arrow, and a full click steps exactly one
  // line.
  listtest::Click(bar.m_hWnd, 6, h - 20);
  EXPECT_EQ(list.GetTopIndex(), 1);
  EXPECT_GT(bar.m_nThumbPos, 36) << "the thumb follows";

  // Taken before the press so that the first automatic step can be timed from the press itself.
  const DWORD pressed = GetTickCount();
  Down(bar.m_hWnd, 6, h - 20);
  EXPECT_EQ(list.GetTopIndex(), 1) << "a press alone does not step";
  // Only pumping lets the repeat timer fire; the first repeated step must not arrive before 250
  // ms.
  ASSERT_TRUE(PumpUntil([&] { return list.GetTopIndex() >= 2; }));
  EXPECT_GE(GetTickCount() - pressed, 250u) << "nothing during the repeat delay of a quarter second";
  ASSERT_TRUE(PumpUntil([&] { return list.GetTopIndex() >= 4; })) << "then a line every 50 ms";
  int before = list.GetTopIndex();
  Up(bar.m_hWnd, 6, h - 20);
  EXPECT_EQ(list.GetTopIndex(), before + 1) << "and one more on release over the arrow";
  PumpFor(120);
  EXPECT_EQ(list.GetTopIndex(), before + 1) << "the repeat stops";

  // Two seconds ahead of now, so this click cannot pair with the earlier press into a double
  // click.
  listtest::Click(bar.m_hWnd, 6, 20, GetTickCount() + 2000);  // the up arrow
  EXPECT_EQ(list.GetTopIndex(), before);
}

TEST_F(ListScrollBarTest, TrackPagesTowardsTheCursorAndTheThumbDrags) {
  CSkinListCtrl list;
  Make(list, 40);
  CListVScrollBar& bar = list.GetVScrollBar();
  const int h = Height(bar);
  const int page = list.GetCountPerPage();
  // The last reachable top row is the row count less one page; with 40 rows and 10 per page that
  // is 30.
  const int limit = 40 - page;
  // A track click below the thumb pages down by exactly one page, and one above it returns to the
  // top.
  listtest::Click(bar.m_hWnd, 6, h - 60);
  EXPECT_EQ(list.GetTopIndex(), page);
  listtest::Click(bar.m_hWnd, 6, 40, GetTickCount() + 2000);
  EXPECT_EQ(list.GetTopIndex(), 0);

  // Drag the thumb to the far end: the list follows to its last page.
  const int t = bar.m_nThumbPos;
  // Pressing 13 pixels below the thumb's top edge lands on the thumb and starts a drag.
  Down(bar.m_hWnd, 6, t + 13);
  EXPECT_TRUE(bar.m_bThumbPressed);
  MoveTo(bar.m_hWnd, 6, t + 13 + 40);
  EXPECT_GT(list.GetTopIndex(), 0);
  // Dragging past the end of the track clamps the list at its last page rather than beyond.
  MoveTo(bar.m_hWnd, 6, h - 40);
  EXPECT_EQ(list.GetTopIndex(), limit);
  Up(bar.m_hWnd, 6, h - 40);
  EXPECT_FALSE(bar.m_bThumbPressed);
  EXPECT_EQ(list.GetTopIndex(), limit) << "releasing on the thumb pages nowhere";
  EXPECT_NEAR(bar.m_nThumbPos, h - 62, 1) << "at the end of the track";

  // Pressing on the track and releasing over the up arrow does nothing on this bar.
  Down(bar.m_hWnd, 6, h / 2);
  // The horizontal test below expects the opposite for its left arrow.
  Up(bar.m_hWnd, 6, 20);
  EXPECT_EQ(list.GetTopIndex(), limit);
}

TEST_F(ListScrollBarTest, NothingToScrollKeepsTheThumbAtItsOrigin) {
  CSkinListCtrl list;
  Make(list, 2);
  CListVScrollBar& bar = list.GetVScrollBar();
  const int h = Height(bar);
  // Two rows leave nothing to scroll, so the down arrow changes neither the top row nor the thumb.
  listtest::Click(bar.m_hWnd, 6, h - 20);
  EXPECT_EQ(bar.m_nThumbPos, 36);
  EXPECT_EQ(list.GetTopIndex(), 0);
  Down(bar.m_hWnd, 6, 36 + 13);
  MoveTo(bar.m_hWnd, 6, h - 50);
  EXPECT_EQ(list.GetTopIndex(), 0);
  EXPECT_EQ(bar.m_nThumbPos, 36);
  // Ends the drag begun by the press.
  Up(bar.m_hWnd, 6, h - 50);
}

TEST_F(ListScrollBarTest, HorizontalBarScrollsByLinesPagesAndReleaseOverTheLeftArrow) {
  CSkinListCtrl list;
  Make(list, 5, "a,300;b,300");
  CListHScrollBar& bar = list.GetHScrollBar();
  const int w = Width(bar);
  auto x = [&] { return GetScrollPos(list.m_hWnd, SB_HORZ); };
  // Near the right end is the right arrow; one click moves the scroll position by 8.
  listtest::Click(bar.m_hWnd, w - 10, 6);
  EXPECT_EQ(x(), 8);
  // Left of the right arrow lies the track; one click there pages by far more than a line.
  listtest::Click(bar.m_hWnd, w - 40, 6, GetTickCount() + 2000);
  const int paged = x();
  EXPECT_GT(paged, 8 + 100);
  EXPECT_GT(bar.m_nThumbPos, 25);
  // Pressed on the track, released over the left arrow: one line left.
  Down(bar.m_hWnd, w / 2, 6);
  Up(bar.m_hWnd, 10, 6);
  EXPECT_EQ(x(), paged - 8);
}

// The wheel scrolls the list under the pointer, three rows a notch, while the focus is elsewhere
// (on a button beside the list), and over the list's painted bar as over the list; the thumb
// follows. A list the pointer is not over stays where it is.
TEST_F(ListScrollBarTest, TheWheelScrollsTheListUnderThePointerAndTheThumbFollows) {
  CSkinListCtrl list;
  Make(list, 40);
  CButton button;
  // The button sits beside the list on the same parent, outside the list's rectangle, and takes
  // the focus away from the list.
  ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(330, 10, 400, 40), &parent, 2000));
  button.SetFocus();
  Pump();
  CListVScrollBar& bar = list.GetVScrollBar();
  const int limit = 40 - list.GetCountPerPage();
  struct Turn {
    const char* where;
    HWND over;
    int notches;
    int top;
  };
  // The tops add up turn by turn: 3, then two notches to 9, a notch over the bar to 12, one up to
  // 9, the button leaves 9, and 20 notches either way clamp at limit and at 0.
  const Turn turns[] = {
      {"list, one notch down", list.m_hWnd, -1, 3},
      {"list, two notches down", list.m_hWnd, -2, 9},
      {"bar, one notch down", bar.m_hWnd, -1, 12},
      {"list, one notch up", list.m_hWnd, 1, 9},
      {"button beside the list", button.m_hWnd, -1, 9},
      {"list, far down", list.m_hWnd, -20, limit},
      {"list, far up", list.m_hWnd, 20, 0},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.where);
    const POINT p = ScreenPoint(t.over, 6, 40);
    // Each notch is a separate wheel event of one unit, so two notches mean two messages.
    for (int n = 0; n < std::abs(t.notches); ++n) TestInputWheel(p.x, p.y, t.notches > 0 ? 1 : -1);
    Pump();
    EXPECT_EQ(list.GetTopIndex(), t.top);
    const int thumb = bar.m_nThumbPos;
    // SyncThumb recomputes the thumb from the list; an unchanged position shows the wheel had
    // already moved the thumb.
    bar.SyncThumb();
    EXPECT_EQ(thumb, bar.m_nThumbPos) << "the thumb shows where the list is";
    EXPECT_EQ(::GetFocus(), button.m_hWnd) << "the wheel leaves the focus where it is";
  }
}

TEST_F(ListScrollBarTest, BarsArePaintedFromTheirBitmaps) {
  CSkinListCtrl list;
  Make(list, 40);
  CListVScrollBar& v = list.GetVScrollBar();
  CListHScrollBar& hb = list.GetHScrollBar();
  const int h = Height(v), w = Width(hb);
  const int t = v.m_nThumbPos;
  struct Probe {
    const char* what;
    HWND bar;
    int x, y;
    COLORREF want;
  };
  // Each probe pairs a window pixel with the art pixel it should copy, offset to where that piece
  // is drawn; the up arrow, for one, is read 16 + 13 down in the window and 13 down in its bitmap.
  const Probe probes[] = {
      {"track beside the corner", v.m_hWnd, 0, h - 5, ArtPixel(IDB_SKIN_LIST_VTRACK, 0, 0)},
      {"top cap", v.m_hWnd, 5, 3, ArtPixel(IDB_SKIN_LIST_TOP_CAP, 5, 3)},
      {"up arrow", v.m_hWnd, 5, 16 + 13, ArtPixel(IDB_SKIN_LIST_UP, 5, 13)},
      {"vertical track", v.m_hWnd, 0, t + 40, ArtPixel(IDB_SKIN_LIST_VTRACK, 0, 0)},
      {"vertical thumb", v.m_hWnd, 4, t + 10, ArtPixel(IDB_SKIN_LIST_VTHUMB, 4, 10)},
      {"down arrow", v.m_hWnd, 5, h - 37 + 12, ArtPixel(IDB_SKIN_LIST_DOWN, 5, 12)},
      {"corner", v.m_hWnd, 6, h - 6, ArtPixel(IDB_SKIN_LIST_CORNER, 5, 5)},
      {"left arrow", hb.m_hWnd, 13, 5, ArtPixel(IDB_SKIN_LIST_LEFT, 13, 5)},
      {"horizontal thumb", hb.m_hWnd, 25 + 10, 6, ArtPixel(IDB_SKIN_LIST_HTHUMB, 10, 6)},
      {"horizontal track", hb.m_hWnd, w - 40, 4, ArtPixel(IDB_SKIN_LIST_HTRACK, 0, 4)},
      {"right arrow", hb.m_hWnd, w - 26 + 12, 5, ArtPixel(IDB_SKIN_LIST_RIGHT, 12, 5)},
  };
  // Pixel brings the top-level window up to date and pumps before reading, so each probe sees
  // finished painting.
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.bar, p.x, p.y), p.want) << p.what;
  // Saves a picture of the parent with both bars as a test artifact.
  PlatformSaveWindowPng(parent.m_hWnd, skintest::ArtifactPath("skin-list-scrollbars.png").c_str());
}

}  // namespace
