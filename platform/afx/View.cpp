#include "platform/afx/View.h"

#include <mutex>

namespace {

constexpr const char kViewClass[] = "AfxView";

void RegisterViewClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kViewClass;
    RegisterClassA(&wc);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

const CRuntimeClass* CView::GetThisClass() {
  static const CRuntimeClass record = {"CView", static_cast<int>(sizeof(CView)), nullptr, &CWnd::GetThisClass};
  return &record;
}

const CRuntimeClass* CView::GetRuntimeClass() const {
  return GetThisClass();
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rc, CWnd* parent, UINT id, void*) {
  if (className == nullptr) {
    RegisterViewClass();
    className = kViewClass;
  }
  return CWnd::Create(className, windowName != nullptr ? windowName : "", style, rc, parent, id);
}

void CView::OnInitialUpdate() {
  Invalidate();
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::PostNcDestroy() {
  delete this;
}
