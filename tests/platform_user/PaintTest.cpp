// Invalidation, WM_PAINT generation and drawing into the window surface.
#include "UserFixture.h"

namespace {

TEST_F(UserTest, PaintComesOnlyWhenTheQueueIsEmptyWithTheMergedRegion) {
  HWND hwnd = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Pumping and clearing the log first keeps the paints from window creation out of the counts.
  PlatformPumpMessages();
  ClearLog();
  std::vector<RECT> painted;
  handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT) return 0;
    *handled = true;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(h, &ps);
    return 0;
  };
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70};
  InvalidateRect(hwnd, &a, FALSE);
  // The post falls between the two invalidations, yet WM_PAINT must come after it, because paint
  // is made only once the queue is empty.
  PostMessageA(hwnd, WM_APP, 0, 0);
  // The two rectangles merge into one paint: the bounds of {10,10,20,20} and {50,40,60,70} are
  // {10,10,60,70}.
  InvalidateRect(hwnd, &b, TRUE);
  RECT upd;
  EXPECT_TRUE(GetUpdateRect(hwnd, &upd, FALSE));
  PlatformPumpMessages();
  std::vector<UINT> order;
  for (const Recorded& r : log)
    if (r.msg == WM_APP || r.msg == WM_PAINT) order.push_back(r.msg);
  ASSERT_EQ(order, (std::vector<UINT>{WM_APP, WM_PAINT}));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 10);
  EXPECT_EQ(painted[0].top, 10);
  EXPECT_EQ(painted[0].right, 60);
  EXPECT_EQ(painted[0].bottom, 70);
  // Only the second invalidation asks for erasing, and the merged region still gets a single
  // WM_ERASEBKGND.
  EXPECT_EQ(Count(WM_ERASEBKGND), 1);
  EXPECT_FALSE(GetUpdateRect(hwnd, &upd, FALSE));
}

TEST_F(UserTest, ValidatedOrHiddenWindowsGetNoPaint) {
  HWND shown = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND hidden = Make(WS_POPUP, 0, 0, 100, 100);
  PlatformPumpMessages();
  ClearLog();
  InvalidateRect(shown, nullptr, TRUE);
  // Validating the whole window cancels the paint, and the hidden window gets none either, so no
  // WM_PAINT is counted.
  ValidateRect(shown, nullptr);
  InvalidateRect(hidden, nullptr, TRUE);
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_PAINT), 0);
  RECT r{0, 0, 50, 50};
  InvalidateRect(shown, nullptr, FALSE);
  // Removing the top-left 50×50 square from the 100×100 window leaves an L shape: its bounds still
  // span 0..100, but the region is complex, (10,10) lies outside it and (70,10) inside.
  ValidateRect(shown, &r);
  RECT upd;
  ASSERT_TRUE(GetUpdateRect(shown, &upd, FALSE));
  EXPECT_EQ(upd.left, 0);
  EXPECT_EQ(upd.right, 100);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(shown, rgn, FALSE), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(rgn, 10, 10));
  EXPECT_TRUE(PtInRegion(rgn, 70, 10));
  DeleteObject(rgn);
}

TEST_F(UserTest, DefaultFrameWritesItsTitleInTheCaption) {
  auto captionInk = [](HWND top) {
    const int y0 = GetSystemMetrics(SM_CYFRAME), y1 = y0 + GetSystemMetrics(SM_CYCAPTION) - 1;
    // The caption colour is sampled at x 150, right of where the title is written, and ink counts
    // pixels in x 8..99 of the caption band that differ from it.
    const std::uint32_t captionColour = PixelAt(top, 150, y0 + 2);
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 8; x < 100; ++x) ink += PixelAt(top, x, y) != captionColour;
    return ink;
  };
  HWND titled = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  SetWindowTextA(titled, "WWW");
  HWND plain = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  SetWindowTextA(plain, "");
  RedrawWindow(titled, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  PlatformPumpMessages();
  // "WWW" is wide enough to leave more than 20 such pixels; an empty title must leave none.
  EXPECT_GT(captionInk(titled), 20);
  EXPECT_EQ(captionInk(plain), 0);
}

TEST_F(UserTest, ChildrenPaintIntoTheTopLevelSurfaceClippedToTheirVisibleRegion) {
  const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 160, 0);
  HWND top = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 120, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 20, 20, 40, 40, top, 1);
  Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 40, 40, 40, 40, top, 2);
  handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT) return 0;
    *handled = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all{-500, -500, 500, 500};  // clipping keeps it inside
    HBRUSH br = CreateSolidBrush(h == top ? red : h == child ? blue : green);
    FillRect(dc, &all, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
  };
  PlatformPumpMessages();
  // (5,5) is outside both children, so it shows the parent's red, which WS_CLIPCHILDREN keeps off
  // the children.
  EXPECT_EQ(PixelAt(top, 5, 5), Bgr(red));
  EXPECT_EQ(PixelAt(top, 25, 25), Bgr(blue));
  // The sibling lies below the first child (created later) and clips itself against it.
  EXPECT_EQ(PixelAt(top, 45, 45), Bgr(blue));
  EXPECT_EQ(PixelAt(top, 70, 70), Bgr(green));
  EXPECT_EQ(PixelAt(top, 100, 90), Bgr(red));
  // Moving the child repaints what it uncovered.
  MoveWindow(child, 0, 60, 20, 20, TRUE);
  PlatformPumpMessages();
  EXPECT_EQ(PixelAt(top, 25, 25), Bgr(red));
  EXPECT_EQ(PixelAt(top, 45, 45), Bgr(green));
  EXPECT_EQ(PixelAt(top, 10, 70), Bgr(blue));
  HDC dc = GetDC(child);
  // WindowFromDC maps the child's DC back to the child.
  EXPECT_EQ(WindowFromDC(dc), child);
  ReleaseDC(child, dc);
}

TEST_F(UserTest, UpdateWindowPaintsAtOnceAndRedrawWindowFramesToo) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
  PlatformPumpMessages();
  ClearLog();
  InvalidateRect(hwnd, nullptr, TRUE);
  // UpdateWindow sends WM_PAINT at once, so it is counted without pumping, and the update region
  // is empty afterwards.
  UpdateWindow(hwnd);
  EXPECT_EQ(Count(WM_PAINT), 1);
  RECT upd;
  EXPECT_FALSE(GetUpdateRect(hwnd, &upd, FALSE));
  ClearLog();
  // RDW_FRAME adds one WM_NCPAINT next to the single WM_PAINT.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(Count(WM_NCPAINT), 1);
  EXPECT_EQ(Count(WM_PAINT), 1);
}

// A paint asked for at once goes in the order of the queue's paints: a window before its children,
// each child before the siblings below it (made after it), which paint over it where they overlap,
// and a child's own children right after it. A frame made first and filled whole, as a page's band
// frame is, stays under the sliders and labels made after it.
TEST_F(UserTest, APaintAtOnceGoesInTheQueuesOrder) {
  const COLORREF grey = RGB(90, 90, 90), blue = RGB(0, 0, 200), yellow = RGB(220, 220, 0), green = RGB(0, 160, 0),
                 red = RGB(200, 0, 0);
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 120, 100);
  HWND frame = Make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, top, 1);
  HWND slider = Make(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, top, 2);
  HWND thumb = Make(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, slider, 3);
  HWND label = Make(WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, top, 4);
  const std::map<HWND, COLORREF> colours = {
      {top, grey}, {frame, blue}, {slider, yellow}, {thumb, green}, {label, red}};
  std::vector<HWND> order;
  handler = [&](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT) return 0;
    *handled = true;
    order.push_back(h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all{-500, -500, 500, 500};
    HBRUSH br = CreateSolidBrush(colours.at(h));
    FillRect(dc, &all, br);
    DeleteObject(br);
    EndPaint(h, &ps);
    return 0;
  };
  PlatformPumpMessages();
  // The expected order: the parent, then its children in the order they were made, with the
  // slider's thumb right after the slider.
  const std::vector<HWND> queued = {top, frame, slider, thumb, label};
  const struct {
    const char* name;
    std::function<void()> redraw;
  } cases[] = {
      {"the queue",
       [&] {
         RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
         PlatformPumpMessages();
       }},
      {"RedrawWindow with RDW_UPDATENOW | RDW_ALLCHILDREN",
       [&] { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW); }},
      {"UpdateWindow after InvalidateRect", [&] {
         InvalidateRect(top, nullptr, TRUE);
         UpdateWindow(top);
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    order.clear();
    c.redraw();
    EXPECT_EQ(order, queued);
    // Probe points: (5,5) only the top window; (100,20) only the frame; (22,22) the slider outside
    // its thumb, which spans 25..35; (28,28) the thumb; (45,45) where the slider (20..50) and the
    // label (40..70) overlap; (60,60) only the label.
    EXPECT_EQ(PixelAt(top, 5, 5), Bgr(grey));
    EXPECT_EQ(PixelAt(top, 100, 20), Bgr(blue));
    EXPECT_EQ(PixelAt(top, 22, 22), Bgr(yellow));
    EXPECT_EQ(PixelAt(top, 28, 28), Bgr(green));
    EXPECT_EQ(PixelAt(top, 45, 45), Bgr(red)) << "the label, made after the slider, paints over it";
    EXPECT_EQ(PixelAt(top, 60, 60), Bgr(red));
    // Pumping drains anything left queued, so the next case starts from an empty queue.
    PlatformPumpMessages();
  }
}

}  // namespace
