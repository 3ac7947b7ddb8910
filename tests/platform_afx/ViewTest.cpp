// Views: dynamic creation by class record, drawing through OnDraw, scrolling.
#include "AfxFixture.h"

namespace afxtest {

bool g_viewDeleted = false;

// Draws a red square at logical (150, 100), so scrolling moves it on screen.
class SquareView : public CScrollView {
  DECLARE_DYNCREATE(SquareView)

 public:
  ~SquareView() override { g_viewDeleted = true; }
  void OnDraw(CDC* dc) override { dc->FillSolidRect(150, 100, 10, 10, RGB(255, 0, 0)); }
  void OnInitialUpdate() override {
    SetScrollSizes(MM_TEXT, CSize(300, 200));
    CScrollView::OnInitialUpdate();
  }
};

IMPLEMENT_DYNCREATE(SquareView, CScrollView)

namespace {

class ViewTest : public AfxTest {};

COLORREF PixelAt(HWND h, int x, int y) {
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

  CWnd owner;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "AfxViewOwner";
  RegisterClassA(&wc);
  ASSERT_TRUE(owner.CreateEx(0, "AfxViewOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
  g_viewDeleted = false;
  auto* view = static_cast<SquareView*>(cls->CreateObject());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)));
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &owner, 5));
  view->OnInitialUpdate();

  // Client 100 x 80 over 300 x 200: page 30 x 20, line 3 x 2, at most (200, 120).
  const struct {
    UINT msg;
    UINT code;
    UINT thumb;
    POINT expected;
  } steps[] = {
      {WM_VSCROLL, 1, 0, {0, 2}},     {WM_VSCROLL, 3, 0, {0, 22}},   {WM_HSCROLL, 3, 0, {30, 22}},
      {WM_HSCROLL, 0, 0, {27, 22}},   {WM_VSCROLL, 7, 0, {27, 120}}, {WM_VSCROLL, 1, 0, {27, 120}},
      {WM_HSCROLL, 5, 95, {95, 120}}, {WM_HSCROLL, 5, 999, {200, 120}}, {WM_VSCROLL, 6, 0, {200, 0}},
      {WM_VSCROLL, 0, 0, {200, 0}},
  };
  for (const auto& s : steps) {
    view->SendMessage(s.msg, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(s.expected)) << s.msg << " " << s.code;
  }

  view->ScrollToPosition(CPoint(100, 50));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(100, 50));
  view->ScrollToPosition(CPoint(-4, 1000));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 120));
  view->ScrollToPosition(CPoint(100, 50));
  view->UpdateWindow();
  EXPECT_EQ(PixelAt(view->m_hWnd, 55, 55), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(view->m_hWnd, 45, 55), RGB(255, 0, 0));

  // The view goes with its window.
  owner.DestroyWindow();
  EXPECT_TRUE(g_viewDeleted);
}

}  // namespace
}  // namespace afxtest
