// Views: dynamic creation by class record, drawing through OnDraw, scrolling.
#include "AfxFixture.h"
#include "platform/display/TestInput.h"

namespace afxtest {

// Set by SquareView's destructor, so a test can see that destroying the window deleted the view
// object.
bool g_viewDeleted = false;

// Draws a red square at logical (150, 100), so scrolling moves it on screen.
class SquareView : public CScrollView {
  // Gives the class the record that FromName and CreateObject use to make it by name.
  DECLARE_DYNCREATE(SquareView)

 public:
  ~SquareView() override { g_viewDeleted = true; }
  void OnDraw(CDC* dc) override { dc->FillSolidRect(150, 100, 10, 10, RGB(255, 0, 0)); }
  void OnInitialUpdate() override {
    // The total area is 300 x 200 in MM_TEXT, where one logical unit is one pixel.
    SetScrollSizes(MM_TEXT, CSize(300, 200));
    CScrollView::OnInitialUpdate();
  }
};

IMPLEMENT_DYNCREATE(SquareView, CScrollView)

namespace {

// Owns the visible popup window the views are created in; TearDown destroys it if the test has
// not.
class ViewTest : public AfxTest {
 public:
  CWnd owner;
  void MakeOwner() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AfxViewOwner";
    // The result is not checked: a later test registering the same class name gets a failure,
    // while the class from the first call stays registered.
    RegisterClassA(&wc);
    ASSERT_TRUE(
        owner.CreateEx(0, "AfxViewOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    if (owner.m_hWnd != nullptr) owner.DestroyWindow();
    AfxTest::TearDown();
  }
};

SCROLLINFO BarInfo(HWND h, int bar) {
  // nMin, nMax and nPos start at -1, so a field the call leaves unfilled cannot pass as a real 0.
  SCROLLINFO si{sizeof si, SIF_ALL, -1, -1, 0, -1, 0};
  EXPECT_TRUE(GetScrollInfo(h, bar, &si));
  return si;
}

COLORREF PixelAt(HWND h, int x, int y) {
  // Reads through the window's DC, so the pixel is what the view last painted there.
  HDC dc = GetDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

TEST_F(ViewTest, ScrollViewMadeByItsClassRecordScrollsAndDraws) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("SquareView");
  ASSERT_EQ(cls, RUNTIME_CLASS(SquareView));
  EXPECT_TRUE(cls->IsDerivedFrom(RUNTIME_CLASS(CScrollView)));
  EXPECT_FALSE(RUNTIME_CLASS(CView)->IsDerivedFrom(cls));

  MakeOwner();
  g_viewDeleted = false;
  auto* view = static_cast<SquareView*>(cls->CreateObject());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 5));
  view->OnInitialUpdate();

  // 100 x 80 less both bars (84 x 64) over 300 x 200: page 30 x 20, line 3 x 2, at most (216, 136).
  const struct {
    UINT msg;
    UINT code;
    UINT thumb;
    POINT expected;
  } steps[] = {
      {WM_VSCROLL, 1, 0, {0, 2}},     {WM_VSCROLL, 3, 0, {0, 22}},      {WM_HSCROLL, 3, 0, {30, 22}},
      {WM_HSCROLL, 0, 0, {27, 22}},   {WM_VSCROLL, 7, 0, {27, 136}},    {WM_VSCROLL, 1, 0, {27, 136}},
      {WM_HSCROLL, 5, 95, {95, 136}}, {WM_HSCROLL, 5, 999, {216, 136}}, {WM_VSCROLL, 6, 0, {216, 0}},
      {WM_VSCROLL, 0, 0, {216, 0}},   {WM_VSCROLL, 4, 70, {216, 70}},
  };
  // Each step starts from where the previous one left off. Code 1 moves a line on, 0 a line back,
  // 3 a page on, 7 to the far end, 6 to the start, and 5 and 4 to the given thumb. For example, 30
  // then a line back gives 27, and a thumb of 999 stops at 216.
  for (const auto& s : steps) {
    view->SendMessage(s.msg, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(s.expected)) << s.msg << " " << s.code;
    EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_HORZ), s.expected.x) << "the bars show where the view is";
    EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_VERT), s.expected.y);
  }

  view->ScrollToPosition(CPoint(100, 50));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(100, 50));
  // Out-of-range targets clamp to 0 and to the largest position, 136.
  view->ScrollToPosition(CPoint(-4, 1000));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 136));
  view->ScrollToPosition(CPoint(100, 50));
  view->UpdateWindow();
  // The square at logical (150, 100) minus the scroll (100, 50) covers client 50 to 59 both ways,
  // so (55, 55) is red and (45, 55) lies left of it.
  EXPECT_EQ(PixelAt(view->m_hWnd, 55, 55), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(view->m_hWnd, 45, 55), RGB(255, 0, 0));

  // The view goes with its window.
  owner.DestroyWindow();
  // Destroying the owner took the child view's window with it, and with the window the view
  // object.
  EXPECT_TRUE(g_viewDeleted);
}

TEST_F(ViewTest, ScrollViewMovesItsChildWindowsWithTheContent) {
  MakeOwner();
  auto* view = static_cast<SquareView*>(RUNTIME_CLASS(SquareView)->CreateObject());
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 5));
  view->OnInitialUpdate();
  // Created at client (150, 100) while the view is at (0, 0), so it sits where the square is
  // drawn.
  HWND child = CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE, 150, 100, 40, 20, view->m_hWnd, nullptr,
                               nullptr, nullptr);
  // The child's position in the view's client coordinates, taken from its screen rectangle.
  auto placeOf = [&] {
    RECT r;
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(view->m_hWnd, &p);
    return CPoint(p);
  };
  view->ScrollToPosition(CPoint(100, 50));
  // Scrolling to (100, 50) moves the child by (-100, -50).
  EXPECT_EQ(placeOf(), CPoint(50, 50));
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(1, 0), 0);  // a line down: 2 pixels
  EXPECT_EQ(placeOf(), CPoint(50, 48));
  view->ScrollToPosition(CPoint(0, 0));
  EXPECT_EQ(placeOf(), CPoint(150, 100));
}

TEST_F(ViewTest, ScrollViewShowsTheBarsItsTotalNeedsAndClampsToTheirPages) {
  MakeOwner();
  // The widths of the vertical and horizontal bars, which the expected client sizes subtract.
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // A 100 x 80 view: a bar shows when the total exceeds the room the other bar leaves.
  struct Case {
    SIZE total;
    bool horz, vert;
  };
  // At exactly 100 x 80 no bar shows. For {95, 200} the height needs a vertical bar, which leaves
  // 100 - cx across, less than 95, so a horizontal bar follows. For {300, 70} the horizontal bar
  // likewise leaves 80 - cy rows, fewer than 70.
  const Case cases[] = {
      {{90, 70}, false, false}, {{100, 80}, false, false}, {{300, 50}, true, false},
      {{80, 200}, false, true}, {{95, 200}, true, true},   {{300, 70}, true, true},
  };
  for (const Case& c : cases) {
    auto* view = new SquareView;
    view->SetScrollSizes(MM_TEXT, c.total);  // before the window, as the waveform's owners do
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 6));
    const DWORD style = view->GetStyle();
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.horz) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vert) << c.total.cx << "x" << c.total.cy;
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.right, 100 - (c.vert ? cx : 0));
    EXPECT_EQ(client.bottom, 80 - (c.horz ? cy : 0));

    // The bars tell the range and the page, and the far end leaves a full page in view.
    SCROLLINFO h = BarInfo(view->m_hWnd, SB_HORZ), v = BarInfo(view->m_hWnd, SB_VERT);
    // nMax is the total less 1, and the page is the shown part but never more than the total.
    EXPECT_EQ(h.nMax, c.total.cx - 1);
    EXPECT_EQ(v.nMax, c.total.cy - 1);
    EXPECT_EQ(h.nPage, static_cast<UINT>(std::min<LONG>(client.right, c.total.cx)));
    EXPECT_EQ(v.nPage, static_cast<UINT>(std::min<LONG>(client.bottom, c.total.cy)));
    view->ScrollToPosition(CPoint(5000, 5000));
    // The far end is the total minus the client size on each axis, or 0 where everything fits: for
    // 300 x 50 it is (200, 0).
    CPoint end(std::max<int>(0, c.total.cx - client.right), std::max<int>(0, c.total.cy - client.bottom));
    EXPECT_EQ(view->GetScrollPosition(), end);
    EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_HORZ), end.x);
    EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_VERT), end.y);
    // No delete follows: the view goes with its window.
    view->DestroyWindow();
  }

  // Growing the window takes the bars away and brings the picture back to its start.
  auto* view = new SquareView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 7));
  view->SetScrollSizes(MM_TEXT, CSize(300, 200));
  view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  // Both bars show for 300 x 200, so the bottom is 200 less the 80 - cy rows left above the
  // horizontal bar.
  EXPECT_EQ(view->GetScrollPosition().y, 200 - (80 - cy));
  // 320 x 220 holds all of 300 x 200, so both bars go and the position returns to (0, 0).
  view->MoveWindow(0, 0, 320, 220);
  EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  view->MoveWindow(0, 0, 320, 150);
  EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_VSCROLL));
  // 150 rows cannot show 200, so only the vertical bar returns; with no horizontal bar its page is
  // the full 150.
  EXPECT_EQ(BarInfo(view->m_hWnd, SB_VERT).nPage, 150u);
}

// Synthetic input: move, press button 0, move, release, then pump messages so the scroll bar
// handles the drag before the caller checks.
void Drag(POINT from, POINT to) {
  TestInputMouseMove(from.x, from.y);
  TestInputMouseButton(from.x, from.y, 0, true);
  TestInputMouseMove(to.x, to.y);
  TestInputMouseButton(to.x, to.y, 0, false);
  PlatformPumpMessages();
}

TEST_F(ViewTest, ScrollViewFollowsItsThumbsByMouse) {
  MakeOwner();
  // arrow is the height of a bar's arrow button and half is half the vertical bar's width, used to
  // aim inside the bars.
  const int arrow = GetSystemMetrics(SM_CYVSCROLL), half = GetSystemMetrics(SM_CXVSCROLL) / 2;
  auto* view = new SquareView;
  view->SetScrollSizes(MM_TEXT, CSize(300, 200));
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 8));
  view->ScrollToPosition(CPoint(100, 0));
  RECT wr;
  view->GetWindowRect(&wr);

  // A short pull on the vertical thumb brings the square up into view.
  const POINT grab{wr.right - half, wr.top + arrow + 3};
  // The grab point is 3 pixels below the top arrow, on the thumb at position 0, and the drag pulls
  // it 11 pixels down.
  Drag(grab, POINT{grab.x, grab.y + 11});
  const int y = view->GetScrollPosition().y;
  ASSERT_TRUE(y > 40 && y < 100) << y;  // the square's top row, 100 - y, inside the 64 rows shown
  EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_VERT), y);
  EXPECT_EQ(view->GetScrollPosition().x, 100);
  view->UpdateWindow();
  // Column 55 is the square's 150 less the horizontal position 100, plus 5; the row is 5 into the
  // square.
  EXPECT_EQ(PixelAt(view->m_hWnd, 55, 100 - y + 5), RGB(255, 0, 0));

  // A total wider than a thumb position's 16 bits still reaches its end.
  view->SetScrollSizes(MM_TEXT, CSize(100000, 50));
  // 50 fits within the rows left above a horizontal bar, so only that bar shows.
  EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL));
  // Brings the thumb to the left end, where the grab point below lands on it.
  view->SendMessage(WM_HSCROLL, SB_LEFT, 0);
  view->GetWindowRect(&wr);
  const POINT left{wr.left + arrow + 3, wr.bottom - half};
  Drag(left, POINT{wr.right + 500, left.y});
  // Dragging far past the right edge reaches the last position: the total of 100000 less the 100
  // pixels shown.
  EXPECT_EQ(view->GetScrollPosition().x, 100000 - 100);
  EXPECT_EQ(GetScrollPos(view->m_hWnd, SB_HORZ), 100000 - 100);
}

}  // namespace
}  // namespace afxtest
