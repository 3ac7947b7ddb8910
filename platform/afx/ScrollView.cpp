#include "platform/afx/ScrollView.h"

#include <algorithm>

#include "platform/controls/ScrollBar.h"

namespace {

// The new position along one axis for a scroll code; `current` when the code moves nothing.
int Step(UINT code, int thumb, int current, int page, int line, int maximum) {
  int to = current;
  ScrollCodeTarget(code, current, line, page, thumb, maximum, &to);
  return to;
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
  if (m_hWnd != nullptr) UpdateBars();
}

CSize CScrollView::ClientWithBars(bool horz, bool vert) const {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  DWORD style = GetStyle();
  int cxBar = GetSystemMetrics(SM_CXVSCROLL), cyBar = GetSystemMetrics(SM_CYHSCROLL);
  // Back to the size with no bars, then take what the wanted bars need.
  int cx = client.right + ((style & WS_VSCROLL) ? cxBar : 0) - (vert ? cxBar : 0);
  int cy = client.bottom + ((style & WS_HSCROLL) ? cyBar : 0) - (horz ? cyBar : 0);
  return CSize(std::max(0, cx), std::max(0, cy));
}

void CScrollView::PublishBar(int bar, int total, int page, int pos) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  si.nMax = std::max(0, total - 1);
  si.nPage = static_cast<UINT>(page);
  si.nPos = pos;
  ::SetScrollInfo(m_hWnd, bar, &si, TRUE);
}

void CScrollView::UpdateBars() {
  if (m_hWnd == nullptr || updatingBars_) return;
  updatingBars_ = true;
  // Decided from the size with no bars, so a bar needed only to make room for the other never stays.
  CSize room = ClientWithBars(false, false);
  bool horz = total_.cx > room.cx, vert = total_.cy > room.cy;
  if (horz && !vert) vert = total_.cy > ClientWithBars(true, false).cy;
  if (vert && !horz) horz = total_.cx > ClientWithBars(false, true).cx;
  CSize page = ClientWithBars(horz, vert);
  CPoint next(std::clamp<int>(position_.x, 0, std::max<int>(0, total_.cx - page.cx)),
              std::clamp<int>(position_.y, 0, std::max<int>(0, total_.cy - page.cy)));
  if (next != position_) {
    position_ = next;
    Invalidate();
  }
  PublishBar(SB_HORZ, total_.cx, page.cx, position_.x);
  PublishBar(SB_VERT, total_.cy, page.cy, position_.y);
  updatingBars_ = false;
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
  const CPoint by(position_.x - next.x, position_.y - next.y);
  position_ = next;
  if (m_hWnd == nullptr) return;
  MoveChildren(by);
  ::SetScrollPos(m_hWnd, SB_HORZ, position_.x, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, position_.y, TRUE);
  Invalidate();
}

// Child windows stand on the content, so they move with it, as the platform's window scrolling
// moves them.
void CScrollView::MoveChildren(CPoint by) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT at{r.left, r.top};
    ::ScreenToClient(m_hWnd, &at);
    ::SetWindowPos(child, nullptr, at.x + by.x, at.y + by.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int CScrollView::WidenThumb(int bar, UINT position) const {
  return m_hWnd != nullptr ? ::ScrollThumbPosition(m_hWnd, bar, position)
                           : static_cast<int>(position & 0xFFFF);
}

void CScrollView::OnPrepareDC(CDC* dc, void* info) {
  dc->SetMapMode(mapMode_);
  dc->SetViewportOrg(-position_.x, -position_.y);
  CView::OnPrepareDC(dc, info);
}

BOOL CScrollView::OnScroll(UINT scrollCode, UINT position, BOOL doScroll) {
  CPoint most = MaxPosition();
  UINT hCode = scrollCode & 0xFF, vCode = (scrollCode >> 8) & 0xFF;
  int x = hCode == 0xFF ? position_.x
                        : Step(hCode, WidenThumb(SB_HORZ, position), position_.x, page_.cx, line_.cx, most.x);
  int y = vCode == 0xFF ? position_.y
                        : Step(vCode, WidenThumb(SB_VERT, position), position_.y, page_.cy, line_.cy, most.y);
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
  UpdateBars();  // a larger client may leave less to scroll, or no bar at all
}
