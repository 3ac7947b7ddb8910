#include "skin/controls/ListScrollBar.h"

#include "resources/skin/SkinIds.h"
#include "skin/controls/ListArtBlit.h"
#include "skin/controls/ListScrollLimit.h"
#include "skin/paint/OffscreenDC.h"

// A piece of artwork and where it goes: `fromEnd` places it back from the bar's far end.
struct ListBarPiece {
  UINT id;
  int at;
  bool fromEnd;
  int across;  // offset across the bar
  int length;  // along the bar
  int thickness;
};

// How one orientation looks and behaves. Lengths run along the bar; "ends" are the spans at the
// two ends that the thumb may not enter.
struct ListBarLook {
  bool vertical;
  COLORREF fill;
  int origin;        // the thumb's first position, where scroll position 0 draws it
  int startArrowAt;  // the start arrow's hit span along the bar
  int endArrowBack;  // the end arrow's hit span begins this far back from the far end ...
  int endArrowTo;    // ... and ends this far back
  int hitThickness;  // the arrows' and thumb's hit span across the bar
  int scaleEnds;     // track pixels left out of the scale
  int clampEnd;      // the thumb stops where it would pass this far back from the end ...
  int clampTo;       // ... and is then put this far back
  int trackFrom;     // the track is repeated from here to the far end
  int trackThickness;
  UINT trackId;
  UINT thumbId;
  ListBarPiece pieces[4];     // arrows and caps; id 0 ends the list
  bool stepOnlyPressedArrow;  // a release over an arrow steps only when that arrow was pressed
  bool redrawListOnRelease;
  UINT scrollMessage;
  int scrollBar;
};

namespace {

constexpr int kArrow = 26;
constexpr int kThumb = 26;
constexpr int kGrab = 13;  // where the thumb is held while dragged
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT_PTR kDelayTimer = 2;

const ListBarLook kHorizontal = {false,
                                 0x76554C,
                                 25,
                                 0,
                                 kArrow,
                                 0,
                                 20,
                                 75,
                                 kArrow,
                                 51,
                                 kArrow,
                                 12,
                                 IDB_SKIN_LIST_HTRACK,
                                 IDB_SKIN_LIST_HTHUMB,
                                 {{IDB_SKIN_LIST_LEFT, 0, false, 0, kArrow, 12},
                                  {IDB_SKIN_LIST_RIGHT, kArrow, true, 0, kArrow, 12},
                                  {},
                                  {}},
                                 false,
                                 true,
                                 WM_HSCROLL,
                                 SB_HORZ};

const ListBarLook kVertical = {true,
                               0x6B524A,
                               36,
                               11,
                               37,
                               11,
                               12,
                               98,
                               37,
                               62,
                               37,
                               12,
                               IDB_SKIN_LIST_VTRACK,
                               IDB_SKIN_LIST_VTHUMB,
                               {{IDB_SKIN_LIST_TOP_CAP, 0, false, 0, 16, 12},
                                {IDB_SKIN_LIST_UP, 16, false, 0, kArrow, 12},
                                {IDB_SKIN_LIST_DOWN, 37, true, 0, kArrow, 12},
                                {IDB_SKIN_LIST_CORNER, 11, true, 1, 11, 11}},
                               true,
                               false,
                               WM_VSCROLL,
                               SB_VERT};

// A span along the bar as a rectangle of the bar.
CRect Span(bool vertical, int from, int to, int thickness) {
  return vertical ? CRect(0, from, thickness, to) : CRect(from, 0, to, thickness);
}

const ListBarLook& LookOf(ListBarOrientation orientation) {
  return orientation == ListBarOrientation::kVertical ? kVertical : kHorizontal;
}

}  // namespace

BEGIN_MESSAGE_MAP(CListScrollBar, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelTurn)
END_MESSAGE_MAP()

CListScrollBar::CListScrollBar(ListBarOrientation orientation)
    : m_nThumbPos(LookOf(orientation).origin), look_(LookOf(orientation)) {}

int CListScrollBar::Length() const {
  CRect r;
  GetClientRect(&r);
  return look_.vertical ? r.Height() : r.Width();
}

int CListScrollBar::Along(CPoint point) const {
  return look_.vertical ? point.y : point.x;
}

int CListScrollBar::ScrollPos() const {
  return m_pList != nullptr ? GetScrollPos(m_pList->m_hWnd, look_.scrollBar) : 0;
}

CRect CListScrollBar::StartArrow() const {
  return Span(look_.vertical, look_.startArrowAt, look_.startArrowAt + kArrow, look_.hitThickness);
}
CRect CListScrollBar::EndArrow() const {
  return Span(look_.vertical, Length() - look_.endArrowBack, Length() - look_.endArrowTo, look_.hitThickness);
}
CRect CListScrollBar::Thumb() const {
  return Span(look_.vertical, m_nThumbPos, m_nThumbPos + kThumb, look_.hitThickness);
}

// Pixels of one row of the list, which LVM_SCROLL turns back into rows.
int CListScrollBar::RowStep() const {
  RECT r{};
  if (m_pList != nullptr && m_pList->GetItemCount() > 0 && m_pList->GetItemRect(0, &r, LVIR_BOUNDS) &&
      r.bottom > r.top)
    return r.bottom - r.top;
  return 13;
}

void CListScrollBar::UpdateScale() {
  int limit = m_pList != nullptr ? ListScrollLimit(m_pList->m_hWnd, look_.scrollBar) : 0;
  // Nothing to scroll keeps the thumb at the origin.
  m_dPixelsPerUnit = limit > 0 ? static_cast<double>(Length() - look_.scaleEnds) / limit : 0.0;
}

void CListScrollBar::SyncThumb() {
  UpdateScale();
  m_nThumbPos = static_cast<int>(ScrollPos() * m_dPixelsPerUnit) + look_.origin;
  ClampThumb();
  DrawBar();
}

void CListScrollBar::ClampThumb() {
  const int length = Length();
  if (m_nThumbPos + kThumb > length - look_.clampEnd) m_nThumbPos = length - look_.clampTo;
  if (m_nThumbPos < look_.origin) m_nThumbPos = look_.origin;
}

void CListScrollBar::DrawBar() {
  if (m_hWnd == nullptr) return;
  CClientDC dc(this);
  CRect r;
  GetClientRect(&r);
  COffscreenDC mem(&dc, &r);
  mem.FillSolidRect(&r, look_.fill);
  CDC strip;
  strip.CreateCompatibleDC(&mem);
  const int length = look_.vertical ? r.Height() : r.Width();
  const bool v = look_.vertical;
  LoadArt();
  auto blit = [&](CBitmap& art, int at, int across, int len, int thickness) {
    if (v)
      ListArtBlit(mem, strip, art, across, at, thickness, len);
    else
      ListArtBlit(mem, strip, art, at, across, len, thickness);
  };
  // The pieces before the far end's are drawn in table order, the track between, as the bar
  // always painted them.
  int piece = 0;
  for (; piece < 4 && look_.pieces[piece].id != 0 && !look_.pieces[piece].fromEnd; ++piece) {
    const ListBarPiece& p = look_.pieces[piece];
    blit(m_art[piece], p.at, p.across, p.length, p.thickness);
  }
  if (m_art[4].GetSafeHandle() != nullptr) {
    CBitmap* old = strip.SelectObject(&m_art[4]);
    for (int at = look_.trackFrom; at < length; ++at) {
      if (v)
        mem.BitBlt(0, at, look_.trackThickness, 1, &strip, 0, 0, SRCCOPY);
      else
        mem.BitBlt(at, 0, 1, look_.trackThickness, &strip, 0, 0, SRCCOPY);
    }
    strip.SelectObject(old);
  }
  for (; piece < 4 && look_.pieces[piece].id != 0; ++piece) {
    const ListBarPiece& p = look_.pieces[piece];
    blit(m_art[piece], length - p.at, p.across, p.length, p.thickness);
  }
  blit(m_art[5], m_nThumbPos, 0, kThumb, look_.trackThickness);
}

// The pieces are read once; one that is missing is looked for again at the next paint. Slots 0-3
// hold the table's pieces, 4 the track and 5 the thumb.
void CListScrollBar::LoadArt() {
  for (int i = 0; i < kMaxArt; ++i) {
    const UINT id = i < 4 ? look_.pieces[i].id : i == 4 ? look_.trackId : look_.thumbId;
    if (id != 0 && m_art[i].GetSafeHandle() == nullptr) m_art[i].LoadBitmap(id);
  }
}

void CListScrollBar::Step(UINT code) {
  if (m_pList == nullptr) return;
  m_pList->SendMessage(look_.scrollMessage, code, 0);
  SyncThumb();
}

void CListScrollBar::OnPaint() {
  { CPaintDC dc(this); }
  DrawBar();
}

BOOL CListScrollBar::OnEraseBkgnd(CDC* dc) {
  return CStatic::OnEraseBkgnd(dc);
}

void CListScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  SetCapture(m_hWnd);
  if (Thumb().PtInRect(point)) {
    m_bThumbPressed = 1;
  } else if (StartArrow().PtInRect(point)) {
    m_bStartPressed = 1;
    SetTimer(kDelayTimer, 250);
  } else if (EndArrow().PtInRect(point)) {
    m_bEndPressed = 1;
    SetTimer(kDelayTimer, 250);
  }
  CStatic::OnLButtonDown(flags, point);
}

void CListScrollBar::OnTimer(UINT_PTR id) {
  if (id == kDelayTimer && (m_bStartPressed || m_bEndPressed)) {
    KillTimer(kDelayTimer);
    SetTimer(kRepeatTimer, 50);
  } else if (id == kRepeatTimer) {
    if (m_bStartPressed) Step(SB_LINEUP);
    if (m_bEndPressed) Step(SB_LINEDOWN);
  }
  CStatic::OnTimer(id);
}

void CListScrollBar::OnMouseMove(UINT flags, CPoint point) {
  m_bDragging = m_bThumbPressed;
  if (m_bDragging && m_pList != nullptr) {
    UpdateScale();
    if (m_dPixelsPerUnit > 0) {
      const int t = Along(point) - kGrab;
      const int delta = static_cast<int>((t - look_.origin) / m_dPixelsPerUnit) - ScrollPos();
      // The list scrolls columns by units and rows by pixels.
      if (look_.vertical)
        m_pList->SendMessage(LVM_SCROLL, 0, delta * RowStep());
      else
        m_pList->SendMessage(LVM_SCROLL, static_cast<WPARAM>(delta), 0);
      m_nThumbPos = t;
      ClampThumb();
      DrawBar();
      RedrawWindow(m_pList->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  CStatic::OnMouseMove(flags, point);
}

void CListScrollBar::OnLButtonUp(UINT flags, CPoint point) {
  SyncThumb();
  KillTimer(kRepeatTimer);
  KillTimer(kDelayTimer);
  ReleaseCapture();
  const bool any = !look_.stepOnlyPressedArrow;
  if (StartArrow().PtInRect(point)) {
    if (any || m_bStartPressed) Step(SB_LINEUP);
  } else if (EndArrow().PtInRect(point)) {
    if (any || m_bEndPressed) Step(SB_LINEDOWN);
  } else if (!Thumb().PtInRect(point)) {
    Step(m_nThumbPos < Along(point) ? SB_PAGEDOWN : SB_PAGEUP);
  }
  m_bStartPressed = m_bEndPressed = m_bDragging = m_bThumbPressed = 0;
  if (look_.redrawListOnRelease && m_pList != nullptr)
    RedrawWindow(m_pList->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CStatic::OnLButtonUp(flags, point);
}

// A turn of the wheel over the bar scrolls its list, as over the list itself.
LRESULT CListScrollBar::OnMouseWheelTurn(WPARAM wParam, LPARAM lParam) {
  if (m_pList != nullptr && m_pList->m_hWnd != nullptr) m_pList->SendMessage(WM_MOUSEWHEEL, wParam, lParam);
  return 0;
}
