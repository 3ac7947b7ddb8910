// Selection editing with the mouse, and the lines the view draws outside painting: the drag line,
// the committed handle line and the playback cursor.
#include "production/waveview/WaveViewLayout.h"
#include "production/waveview/WaveViewStyle.h"
#include "production/waveview/mydrawview.h"
#include "skin/paint/SkinPen.h"
#include "common/PrivateNotify.h"

namespace {

// Below this many blocks the button and move handlers return at once, without reaching the
// CScrollView handlers.
constexpr int kFewestEditableBlocks = 3;
constexpr double kHandleReach = 5;
// The start and the end never come closer than this many pixels.
constexpr double kHandleGap = 2;
constexpr int kLinePen = 3;
constexpr int kArrowHead = 3;
constexpr int kArrowHalf = 2;
constexpr int kPagedCursorX = 2;
constexpr int kSeekCursorX = 20;

void UseCursor(LPCSTR id) {
  SetCursor(LoadCursorA(nullptr, id));
}

// Draws with a 3-pixel pen in NOT-XOR mode and puts the raster mode back afterwards.
class NotXorPen : public SkinPen {
 public:
  // The SkinPen base is built before SetROP2 runs; the old raster mode is kept for the destructor.
  // In NOT-XOR mode, drawing the same line a second time restores the pixels, and that is how drag
  // and cursor lines are erased.
  NotXorPen(HDC dc, COLORREF colour) : SkinPen(dc, kLinePen, colour), dc_(dc), oldRop_(SetROP2(dc, R2_NOTXORPEN)) {}
  ~NotXorPen() { SetROP2(dc_, oldRop_); }
  NotXorPen(const NotXorPen&) = delete;
  NotXorPen& operator=(const NotXorPen&) = delete;

 private:
  HDC dc_;
  int oldRop_;
};

// The view's window context for one drawing, released when the drawing is done.
class LineContext {
 public:
  // The object fills the view's dc member for its own lifetime; callers check dc for null, which
  // happens when there is no window or GetDC fails.
  LineContext(HWND window, HDC* slot) : window_(window), slot_(slot) { *slot_ = window != nullptr ? GetDC(window) : nullptr; }
  ~LineContext() {
    // The slot is reset to null so dc never keeps a released context.
    if (*slot_ != nullptr) ReleaseDC(window_, *slot_);
    *slot_ = nullptr;
  }
  LineContext(const LineContext&) = delete;
  LineContext& operator=(const LineContext&) = delete;

 private:
  HWND window_;
  HDC* slot_;
};

}  // namespace

void mydrawview::DrawHandleLine(int x, COLORREF colour, int leftTestX) {
  const LineContext context(m_hWnd, &dc);
  if (dc == nullptr) return;
  const NotXorPen pen(dc, colour);
  // The left arrow strokes are skipped when the test x lies within 2 pixels of the window's left
  // edge.
  const bool leftStrokes = leftTestX > kArrowHalf;
  pen.Line(x, kArrowHead, x, waveBottom);
  if (leftStrokes) pen.Line(x - kArrowHalf, 0, x, kArrowHead);
  pen.Line(x + kArrowHalf, 0, x, kArrowHead);
  if (leftStrokes) pen.Line(x - kArrowHalf, waveBottom + kArrowHead, x, waveBottom);
  pen.Line(x + kArrowHalf, waveBottom + kArrowHead, x, waveBottom);
}

void mydrawview::DrawCursorLine(int x, COLORREF colour) {
  const LineContext context(m_hWnd, &dc);
  if (dc == nullptr) return;
  // A second call at the same x and colour erases this line again.
  NotXorPen(dc, colour).Line(x, 0, x, waveBottom - 1);
}

void mydrawview::OnLButtonDown(UINT flags, CPoint point) {
  if (Blocks() < kFewestEditableBlocks) return;
  if (selEditing && point.y > 0 && point.y < waveBottom) {
    const double hs = selStart / Zoom() - ScrollX();
    const double he = selEnd / Zoom() - ScrollX();
    // A press counts as near a handle when it is within 5 pixels of it on either side.
    const auto near = [&point](double h) { return TruncPixel(h - kHandleReach) < point.x && point.x < h + kHandleReach; };
    // The start is tested first, so when both handles are in reach, 1 (start) wins over 2 (end); 0
    // means no drag.
    dragMode = near(hs) ? 1 : near(he) ? 2 : 0;
    if (dragMode == 0) {
      overHandle = false;
      UseCursor(IDC_ARROW);
    } else {
      overHandle = true;
      UseCursor(IDC_CROSS);
      const int handleX = ContentX(dragMode == 1 ? selStart : selEnd, Zoom());
      // The line is drawn at the press, but the committed handle's position decides whether its
      // left strokes are drawn.
      DrawHandleLine(point.x, waveview::kDragLine, handleX);
      // The flag tells the next move or the commit that a NOT-XOR line is on screen and must be
      // drawn again to erase it.
      dragLineOnScreen_ = true;
      dragX = point.x;
    }
  }
  CScrollView::OnLButtonDown(flags, point);
}

void mydrawview::OnMouseMove(UINT flags, CPoint point) {
  if (Blocks() < kFewestEditableBlocks) return;
  if (dragMode == 0) {
    if (!selEditing) {
      overHandle = false;
      UseCursor(IDC_ARROW);
    } else if (point.y > 0 && point.y < waveBottom) {
      const double hs = selStart / Zoom() - ScrollX();
      const double he = selEnd / Zoom() - ScrollX();
      // Unlike the press test, the start zone here is clamped at 0 and includes its left bound,
      // and the end zone is open at both ends.
      overHandle = (std::max(0, TruncPixel(hs - kHandleReach)) <= point.x && point.x < hs + kHandleReach) ||
                   (he - kHandleReach < point.x && point.x < he + kHandleReach);
      UseCursor(overHandle ? IDC_SIZEWE : IDC_ARROW);
    }
  } else {
    // The previous drag line is erased before the new one is drawn; OnDraw clears the flag because
    // a repaint has already wiped that line.
    if (dragLineOnScreen_) DrawHandleLine(dragX, waveview::kDragLine, dragX);
    DrawHandleLine(point.x, waveview::kDragLine, point.x);
    dragLineOnScreen_ = true;
    dragX = point.x;
  }
  CScrollView::OnMouseMove(flags, point);
}

void mydrawview::OnLButtonUp(UINT flags, CPoint point) {
  if (Blocks() < kFewestEditableBlocks) return;
  if (dragMode != 0) {
    CommitHandle(dragMode, point.x);
    EndDrag();
  }
  CScrollView::OnLButtonUp(flags, point);
}

void mydrawview::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!selEditing) return;
  // The handle picked by pickStart or pickEnd, start first, moves to the double-click position.
  if (Blocks() >= kFewestEditableBlocks && (pickStart || pickEnd)) {
    CommitHandle(pickStart ? 1 : 2, point.x);
    EndDrag();
  }
  CScrollView::OnLButtonDblClk(flags, point);
}

void mydrawview::OnRButtonUp(UINT flags, CPoint point) {
  CScrollView::OnRButtonUp(flags, point);
}

void mydrawview::CommitHandle(int mode, int x) {
  // x is a window pixel; adding the scroll offset gives a content pixel, the same unit as selStart
  // / Zoom().
  const double p = x + ScrollX();
  const bool start = mode == 1;
  // The start must stay more than 2 pixels left of the end, and the end more than 2 pixels right
  // of the start. For example, with the end at 100 px, a start dropped at 98 gives 100 > 100,
  // which is false, so it is refused.
  const bool apart = start ? selEnd / Zoom() > p + kHandleGap : p > selStart / Zoom() + kHandleGap;
  if (!apart) {
    // A refused move changes no selection; the repaint removes the drag line.
    Invalidate();
    return;
  }
  const int block = BlockAtX(p, Zoom());
  (start ? selStart : selEnd) = block;
  if (dragLineOnScreen_) DrawHandleLine(dragX, waveview::kDragLine, dragX);
  dragLineOnScreen_ = false;
  // The committed handle is marked with a black NOT-XOR line, and the owner is then told the new
  // block.
  DrawHandleLine(x, waveview::kBlack, x);
  if (ownerWnd != nullptr) ::SendMessageA(ownerWnd, WM_PRIVATE_NOTIFY, start ? PN_VIEW_SEL_START : PN_VIEW_SEL_END, block);
}

void mydrawview::EndDrag() {
  dragMode = 0;
  overHandle = false;
  UseCursor(IDC_ARROW);
}

void mydrawview::MoveCursor(int block) {
  const int x = ContentX(block, Zoom());
  const int s = ScrollX();
  CRect client;
  GetClientRect(&client);
  // The old cursor is erased by drawing it again at its stored content x minus the current scroll.
  if (cursorShown && cursorOnScreen_) DrawCursorLine(cursorX - s, waveview::kPlayCursor);
  // For example, with x 1000, scroll 400 and a window 640 wide, 600 < 640, so the cursor is drawn
  // at 600 without scrolling.
  if (x - s < client.Width()) {
    DrawCursorLine(x - s, waveview::kPlayCursor);
  } else {
    // Off the right edge: the next page starts just before the cursor.
    ScrollToPosition(CPoint(x - kPagedCursorX, GetScrollPosition().y));
    DrawCursorLine(x - ScrollX(), waveview::kPlayCursor);
  }
  cursorOnScreen_ = true;
  cursorShown = true;
  cursorX = x;
}

void mydrawview::SeekCursor(int block) {
  const int x = ContentX(block, Zoom());
  const int content = ContentX(count, Zoom());
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  // Within half a window of the track's end, the view (once a cursor has been shown) scrolls so
  // the track's end meets the right edge. For example, with content 2000, W 800 and x 1700, 300 <
  // 400, so the view scrolls to 1200.
  if (content - x < W / 2) {
    if (cursorShown) {
      if (cursorOnScreen_) DrawCursorLine(cursorX - ScrollX(), waveview::kSeekCursor);
      ScrollToPosition(CPoint(content - W, GetScrollPosition().y));
    }
    DrawCursorLine(x - ScrollX(), waveview::kSeekCursor);
    cursorOnScreen_ = true;
    cursorShown = true;
    cursorX = x;
  } else if (cursorShown) {
    if (cursorOnScreen_) DrawCursorLine(cursorX - ScrollX(), waveview::kSeekCursor);
    ScrollToPosition(CPoint(x - kSeekCursorX, GetScrollPosition().y));
    DrawCursorLine(x - ScrollX(), waveview::kSeekCursor);
    cursorOnScreen_ = true;
    cursorX = x;
  }
}
