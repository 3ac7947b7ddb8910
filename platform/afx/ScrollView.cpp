#include "platform/afx/ScrollView.h"

#include <algorithm>

namespace {

constexpr UINT kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5,
               kTop = 6, kBottom = 7;

// The new position along one axis for a scroll code; `current` when the code moves nothing.
int Step(UINT code, UINT thumb, int current, int page, int line, int maximum) {
  switch (code) {
    case kLineUp:
      return current - line;
    case kLineDown:
      return current + line;
    case kPageUp:
      return current - page;
    case kPageDown:
      return current + page;
    case kThumbPosition:
    case kThumbTrack:
      return static_cast<int>(thumb);
    case kTop:
      return 0;
    case kBottom:
      return maximum;
    default:
      return current;
  }
}

}  // namespace

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

const CRuntimeClass* CScrollView::GetThisClass() {
  static const CRuntimeClass record = {"CScrollView", static_cast<int>(sizeof(CScrollView)), nullptr,
                                       &CView::GetThisClass};
  return &record;
}

const CRuntimeClass* CScrollView::GetRuntimeClass() const {
  return GetThisClass();
}

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  mapMode_ = mapMode;
  total_ = CSize(std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy));
  page_ = page;
  if (page_.cx == 0) page_.cx = total_.cx / 10;
  if (page_.cy == 0) page_.cy = total_.cy / 10;
  line_ = line;
  if (line_.cx == 0) line_.cx = page_.cx / 10;
  if (line_.cy == 0) line_.cy = page_.cy / 10;
  ScrollToPosition(position_);
}

CPoint CScrollView::MaxPosition() const {
  RECT client{0, 0, 0, 0};
  if (m_hWnd != nullptr) GetClientRect(&client);
  return CPoint(std::max<int>(0, total_.cx - client.right), std::max<int>(0, total_.cy - client.bottom));
}

void CScrollView::ScrollToPosition(POINT p) {
  CPoint most = MaxPosition();
  CPoint next(std::clamp<int>(p.x, 0, most.x), std::clamp<int>(p.y, 0, most.y));
  if (next == position_) return;
  position_ = next;
  if (m_hWnd != nullptr) Invalidate();
}

void CScrollView::OnPrepareDC(CDC* dc, void* info) {
  dc->SetMapMode(mapMode_);
  dc->SetViewportOrg(-position_.x, -position_.y);
  CView::OnPrepareDC(dc, info);
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT position, BOOL doScroll) {
  CPoint most = MaxPosition();
  UINT hCode = scrollCode & 0xFF, vCode = (scrollCode >> 8) & 0xFF;
  int x = hCode == 0xFF ? position_.x : Step(hCode, position, position_.x, page_.cx, line_.cx, most.x);
  int y = vCode == 0xFF ? position_.y : Step(vCode, position, position_.y, page_.cy, line_.cy, most.y);
  return OnScrollBy(CSize(x - position_.x, y - position_.y), doScroll);
}

BOOL CScrollView::OnScrollBy(CSize by, BOOL doScroll) {
  CPoint before = position_;
  CPoint most = MaxPosition();
  CPoint next(std::clamp<int>(before.x + by.cx, 0, most.x), std::clamp<int>(before.y + by.cy, 0, most.y));
  if (next == before) return FALSE;
  if (doScroll) ScrollToPosition(next);
  return TRUE;
}

void CScrollView::OnHScroll(UINT code, UINT position, CScrollBar*) {
  OnScroll(code | 0xFF00, position);
}

void CScrollView::OnVScroll(UINT code, UINT position, CScrollBar*) {
  OnScroll(0xFF | (code << 8), position);
}

void CScrollView::OnSize(UINT, int, int) {
  Default();
  ScrollToPosition(position_);  // a larger client may leave less to scroll
}
