/*
 * Paints and drives a horizontal scroll bar for the list in m_pList. m_nThumbPos is the thumb's x
 * in pixels, and m_dPixelsPerUnit maps it to and from the list's horizontal scroll position.
 * Arrows and track clicks send WM_HSCROLL to the list, while a thumb drag sends LVM_SCROLL. After
 * a step, SyncThumb reads the list's position back and redraws. A null m_pList scrolls nothing and
 * keeps the thumb at the origin.
 */
#include "skin/controls/ListHScrollBar.h"

#include "resources/skin/SkinIds.h"
#include "skin/controls/ListArtBlit.h"
#include "skin/controls/ListScrollLimit.h"
#include "skin/paint/OffscreenDC.h"

namespace {

constexpr COLORREF kFill = 0x76554C;
constexpr int kArrow = 26;
constexpr int kThumb = 26;
constexpr int kHeight = 12;
// The thumb's x at scroll position 0, just past the left arrow.
constexpr int kOrigin = 25;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kDelayTimer = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CListHScrollBar, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

int CListHScrollBar::Width() const {
  CRect r;
  GetClientRect(&r);
  return r.Width();
}

CRect CListHScrollBar::LeftArrow() const {
  // The hit area is 20 pixels tall, more than the 12-pixel artwork.
  return CRect(0, 0, kArrow, 20);
}
CRect CListHScrollBar::RightArrow() const {
  return CRect(Width() - kArrow, 0, Width(), 20);
}
CRect CListHScrollBar::Thumb() const {
  return CRect(m_nThumbPos, 0, m_nThumbPos + kThumb, 20);
}

void CListHScrollBar::UpdateScale() {
  int limit = m_pList != nullptr ? ListScrollLimit(m_pList->m_hWnd, SB_HORZ) : 0;
  // Nothing to scroll keeps the thumb at the origin.
  m_dPixelsPerUnit = limit > 0 ? static_cast<double>(Width() - 75) / limit : 0.0;
}

void CListHScrollBar::SyncThumb() {
  UpdateScale();
  int pos = m_pList != nullptr ? GetScrollPos(m_pList->m_hWnd, SB_HORZ) : 0;
  // Continuing the example, position 125 gives 150. Its right edge of 176 passes 174, so
  // ClampThumb puts the thumb at 149.
  m_nThumbPos = static_cast<int>(pos * m_dPixelsPerUnit) + kOrigin;
  ClampThumb();
  DrawBar();
}

void CListHScrollBar::ClampThumb() {
  int w = Width();
  // The first test keeps the thumb off the right arrow; the second keeps it off the left one.
  if (m_nThumbPos + kThumb > w - kArrow) m_nThumbPos = w - 51;
  if (m_nThumbPos < kOrigin) m_nThumbPos = kOrigin;
}

void CListHScrollBar::DrawBar() {
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  CRect r;
  GetClientRect(&r);
  COffscreenDC mem(&dc, &r);
  mem.FillSolidRect(&r, kFill);
  CDC strip;
  strip.CreateCompatibleDC(&mem);
  int w = r.Width();
  LoadArt();
  ListArtBlit(mem, strip, m_art[kLeftArt], 0, 0, kArrow, kHeight);
  if (m_art[kTrackArt].GetSafeHandle() != nullptr) {
    CBitmap* old = strip.SelectObject(&m_art[kTrackArt]);
    // The track art is repeated one column at a time from the left arrow to the far edge.
    for (int x = kArrow; x < w; ++x) mem.BitBlt(x, 0, 1, kHeight, &strip, 0, 0, SRCCOPY);
    strip.SelectObject(old);
  }
  // Drawn after the track, which also covers this area. The thumb is drawn last, on top.
  ListArtBlit(mem, strip, m_art[kRightArt], w - kArrow, 0, kArrow, kHeight);
  ListArtBlit(mem, strip, m_art[kThumbArt], m_nThumbPos, 0, kThumb, kHeight);
}

// The pieces are read once; one that is missing is looked for again at the next paint.
void CListHScrollBar::LoadArt() {
  static const UINT kIds[kArtCount] = {IDB_SKIN_LIST_LEFT, IDB_SKIN_LIST_RIGHT, IDB_SKIN_LIST_HTRACK,
                                       IDB_SKIN_LIST_HTHUMB};
  for (int i = 0; i < kArtCount; ++i)
    if (m_art[i].GetSafeHandle() == nullptr) m_art[i].LoadBitmap(kIds[i]);
}

void CListHScrollBar::Step(UINT code) {
  if (m_pList == nullptr) return;
  m_pList->SendMessage(WM_HSCROLL, code, 0);
  SyncThumb();
}

void CListHScrollBar::LineLeft() {
  Step(SB_LINELEFT);
}
void CListHScrollBar::LineRight() {
  Step(SB_LINERIGHT);
}
void CListHScrollBar::PageLeft() {
  Step(SB_PAGELEFT);
}
void CListHScrollBar::PageRight() {
  Step(SB_PAGERIGHT);
}

void CListHScrollBar::OnPaint() {
  { CPaintDC dc(this); }
  DrawBar();
}

void CListHScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  // Capture keeps the moves and the release coming when the cursor leaves the bar.
  SetCapture(m_hWnd);
  // The thumb is tested first, so it wins where it overlaps an arrow.
  if (Thumb().PtInRect(point)) {
    m_bThumbPressed = 1;
  } else if (LeftArrow().PtInRect(point)) {
    m_bLeftPressed = 1;
    // A held arrow waits 250 ms, then repeats every 50 ms.
    SetTimer(kDelayTimer, 250);
  } else if (RightArrow().PtInRect(point)) {
    m_bRightPressed = 1;
    SetTimer(kDelayTimer, 250);
  }
  CStatic::OnLButtonDown(flags, point);
}

void CListHScrollBar::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer && (m_bLeftPressed || m_bRightPressed)) {
    KillTimer(kDelayTimer);
    SetTimer(kRepeatTimer, 50);
  } else if (id == kRepeatTimer) {
    if (m_bLeftPressed) LineLeft();
    if (m_bRightPressed) LineRight();
  }
  CStatic::OnTimer(id);
}

void CListHScrollBar::OnMouseMove(UINT flags, CPoint point) {
  m_bDragging = m_bThumbPressed;
  if (m_bDragging && m_pList != nullptr) {
    UpdateScale();
    if (m_dPixelsPerUnit > 0) {
      // Subtracting 13, half the thumb, keeps the thumb centred on the cursor.
      int t = point.x - 13;
      int pos = GetScrollPos(m_pList->m_hWnd, SB_HORZ);
      // Turns the target x back into a position and sends only the difference. At 1 pixel per
      // unit, t of 75 with the list at position 30 gives +20.
      int delta = static_cast<int>((t - kOrigin) / m_dPixelsPerUnit) - pos;
      m_pList->SendMessage(LVM_SCROLL, static_cast<WPARAM>(delta), 0);
      m_nThumbPos = t;
      ClampThumb();
      DrawBar();
      RedrawWindow(m_pList->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  CStatic::OnMouseMove(flags, point);
}

void CListHScrollBar::OnLButtonUp(UINT flags, CPoint point) {
  // Re-read first, so the track test below compares against the list's real position.
  SyncThumb();
  KillTimer(kRepeatTimer);
  KillTimer(kDelayTimer);
  ReleaseCapture();
  if (LeftArrow().PtInRect(point)) {
    LineLeft();
  } else if (RightArrow().PtInRect(point)) {
    LineRight();
  } else if (!Thumb().PtInRect(point)) {
    // A release on the track pages towards the cursor.
    if (m_nThumbPos < point.x)
      PageRight();
    else
      PageLeft();
  }
  // Clears every press, so the next mouse move no longer drags.
  m_bLeftPressed = m_bRightPressed = m_bDragging = m_bThumbPressed = 0;
  if (m_pList != nullptr)
    RedrawWindow(m_pList->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CStatic::OnLButtonUp(flags, point);
}
