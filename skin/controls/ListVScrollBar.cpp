/*
 * Paints a vertical scroll bar from bitmap pieces beside a list control and drives the list
 * through scroll messages. SyncThumb reads the list's scroll position, scales it by pixels per
 * unit, clamps it and then repaints the bar. An arrow press starts a delay timer, which hands over
 * to a faster repeat timer. Releasing the button kills both timers, then steps once more over a
 * held arrow, or pages towards the cursor when the release is off the thumb. Dragging the thumb
 * scrolls the list by the difference in rows, converted to pixels. None of this moves a list until
 * m_pList is set.
 */
#include "skin/controls/ListVScrollBar.h"

#include "resources/skin/SkinIds.h"
#include "skin/controls/ListArtBlit.h"
#include "skin/controls/ListScrollLimit.h"
#include "skin/paint/OffscreenDC.h"

namespace {

constexpr COLORREF kFill = 0x6B524A;
constexpr int kWidth = 12;
constexpr int kArrow = 26;
constexpr int kThumb = 26;
// kOrigin is the highest top edge the thumb can have, just below the up arrow. The thumb is kThumb
// (26) pixels tall, so a cursor held at its middle sits 13 pixels below its top.
constexpr int kOrigin = 36;
// The delay timer fires once after an arrow press and starts the repeat timer, which steps the
// list while the arrow stays pressed.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kDelayTimer = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CListVScrollBar, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

int CListVScrollBar::Height() const {
  CRect r;
  GetClientRect(&r);
  return r.Height();
}

CRect CListVScrollBar::UpArrow() const {
  return CRect(0, 11, kWidth, 37);
}
CRect CListVScrollBar::DownArrow() const {
  return CRect(0, Height() - 37, kWidth, Height() - 11);
}
CRect CListVScrollBar::Thumb() const {
  return CRect(0, m_nThumbPos, kWidth, m_nThumbPos + kThumb);
}

// Pixels of one row of the list, which LVM_SCROLL turns back into rows.
int CListVScrollBar::RowStep() const {
  RECT r{};
  if (m_pList != nullptr && m_pList->GetItemCount() > 0 && m_pList->GetItemRect(0, &r, LVIR_BOUNDS) &&
      r.bottom > r.top)
    return r.bottom - r.top;
  // With no rows, or with an empty first-row rectangle, a row of 13 pixels is assumed.
  return 13;
}

void CListVScrollBar::UpdateScale() {
  // The limit is the list's furthest scroll position. The thumb travels from kOrigin to h - 62,
  // which is Height() - 98 pixels. For example, a 200-pixel bar over 51 positions gives 2 pixels
  // per unit.
  int limit = m_pList != nullptr ? ListScrollLimit(m_pList->m_hWnd, SB_VERT) : 0;
  // Nothing to scroll keeps the thumb at the origin.
  m_dPixelsPerUnit = limit > 0 ? static_cast<double>(Height() - 98) / limit : 0.0;
}

void CListVScrollBar::SyncThumb() {
  UpdateScale();
  int pos = m_pList != nullptr ? GetScrollPos(m_pList->m_hWnd, SB_VERT) : 0;
  // For example, position 10 at 2 pixels per unit puts the thumb's top edge at 20 + 36 = 56.
  m_nThumbPos = static_cast<int>(pos * m_dPixelsPerUnit) + kOrigin;
  ClampThumb();
  DrawBar();
}

void CListVScrollBar::ClampThumb() {
  int h = Height();
  // When the thumb's bottom would pass the down arrow's top at h - 37, the thumb is pinned at h -
  // 62. The origin check runs last, so on a bar too short for both limits the thumb stays at
  // kOrigin.
  if (m_nThumbPos + kThumb > h - 37) m_nThumbPos = h - 62;
  if (m_nThumbPos < kOrigin) m_nThumbPos = kOrigin;
}

void CListVScrollBar::DrawBar() {
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  CRect r;
  GetClientRect(&r);
  COffscreenDC mem(&dc, &r);
  mem.FillSolidRect(&r, kFill);
  CDC strip;
  strip.CreateCompatibleDC(&mem);
  int h = r.Height();
  LoadArt();
  // The pieces go down in this order so that each later piece covers the earlier ones: cap, up
  // arrow, track, down arrow, corner, and the thumb last, on top.
  ListArtBlit(mem, strip, m_art[kCapArt], 0, 0, kWidth, 16);
  ListArtBlit(mem, strip, m_art[kUpArt], 0, 16, kWidth, kArrow);
  if (m_art[kTrackArt].GetSafeHandle() != nullptr) {
    CBitmap* old = strip.SelectObject(&m_art[kTrackArt]);
    // The track bitmap's first row is copied once for each pixel row, down to the bar's bottom.
    for (int y = 37; y < h; ++y) mem.BitBlt(0, y, kWidth, 1, &strip, 0, 0, SRCCOPY);
    strip.SelectObject(old);
  }
  ListArtBlit(mem, strip, m_art[kDownArt], 0, h - 37, kWidth, kArrow);
  ListArtBlit(mem, strip, m_art[kCornerArt], 1, h - 11, 11, 11);
  ListArtBlit(mem, strip, m_art[kThumbArt], 0, m_nThumbPos, kWidth, kThumb);
}

// The pieces are read once; one that is missing is looked for again at the next paint.
void CListVScrollBar::LoadArt() {
  static const UINT kIds[kArtCount] = {IDB_SKIN_LIST_TOP_CAP, IDB_SKIN_LIST_UP,     IDB_SKIN_LIST_VTRACK,
                                       IDB_SKIN_LIST_DOWN,    IDB_SKIN_LIST_CORNER, IDB_SKIN_LIST_VTHUMB};
  for (int i = 0; i < kArtCount; ++i)
    if (m_art[i].GetSafeHandle() == nullptr) m_art[i].LoadBitmap(kIds[i]);
}

void CListVScrollBar::Step(UINT code) {
  if (m_pList == nullptr) return;
  // After the list has scrolled itself, the thumb is placed again from the list's new position.
  m_pList->SendMessage(WM_VSCROLL, code, 0);
  SyncThumb();
}

void CListVScrollBar::LineUp() {
  Step(SB_LINEUP);
}
void CListVScrollBar::LineDown() {
  Step(SB_LINEDOWN);
}
void CListVScrollBar::PageUp() {
  Step(SB_PAGEUP);
}
void CListVScrollBar::PageDown() {
  Step(SB_PAGEDOWN);
}

void CListVScrollBar::OnPaint() {
  { CPaintDC dc(this); }
  DrawBar();
}

BOOL CListVScrollBar::OnEraseBkgnd(CDC* dc) {
  return CStatic::OnEraseBkgnd(dc);
}

void CListVScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  // Capture keeps mouse moves and the release coming to this bar even when the cursor leaves it,
  // so a drag or a held arrow ends in OnLButtonUp.
  SetCapture(m_hWnd);
  if (Thumb().PtInRect(point)) {
    m_bThumbPressed = 1;
  } else if (UpArrow().PtInRect(point)) {
    m_bUpPressed = 1;
    // An arrow press does not step at once. The first step comes from the repeat timer after the
    // 250 ms delay, or from the release.
    SetTimer(kDelayTimer, 250);
  } else if (DownArrow().PtInRect(point)) {
    m_bDownPressed = 1;
    SetTimer(kDelayTimer, 250);
  }
  CStatic::OnLButtonDown(flags, point);
}

void CListVScrollBar::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer && (m_bUpPressed || m_bDownPressed)) {
    KillTimer(kDelayTimer);
    // The one-shot delay turns into a repeat every 50 ms.
    SetTimer(kRepeatTimer, 50);
  } else if (id == kRepeatTimer) {
    if (m_bUpPressed) LineUp();
    if (m_bDownPressed) LineDown();
  }
  CStatic::OnTimer(id);
}

void CListVScrollBar::OnMouseMove(UINT flags, CPoint point) {
  if (m_bThumbPressed && m_pList != nullptr) {
    m_bDragging = 1;
    UpdateScale();
    if (m_dPixelsPerUnit > 0) {
      // The cursor holds the thumb's middle, 13 pixels below its top edge. For example, a cursor
      // at y 89 gives t = 76, which at 2 pixels per unit is row 20. From position 5 the list is
      // then asked to scroll 15 rows, that is 15 × RowStep pixels.
      int t = point.y - 13;
      int pos = GetScrollPos(m_pList->m_hWnd, SB_VERT);
      int delta = static_cast<int>((t - kOrigin) / m_dPixelsPerUnit) - pos;
      m_pList->SendMessage(LVM_SCROLL, 0, delta * RowStep());
      m_nThumbPos = t;
      ClampThumb();
      DrawBar();
      // The list repaints now, so its rows follow the thumb during the drag.
      RedrawWindow(m_pList->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  CStatic::OnMouseMove(flags, point);
}

void CListVScrollBar::OnLButtonUp(UINT flags, CPoint point) {
  // The thumb is first put back where the list says, which drops any drag offset, before the
  // arrows and the thumb are tested against the release point.
  SyncThumb();
  KillTimer(kRepeatTimer);
  KillTimer(kDelayTimer);
  ReleaseCapture();
  if (UpArrow().PtInRect(point)) {
    if (m_bUpPressed) LineUp();
  } else if (DownArrow().PtInRect(point)) {
    if (m_bDownPressed) LineDown();
  } else if (!Thumb().PtInRect(point)) {
    // A release off both arrows and off the thumb pages towards the cursor: a point below the
    // thumb's top edge pages down, anything else pages up.
    if (m_nThumbPos < point.y)
      PageDown();
    else
      PageUp();
  }
  m_bUpPressed = m_bDownPressed = m_bDragging = m_bThumbPressed = 0;
  CStatic::OnLButtonUp(flags, point);
}
