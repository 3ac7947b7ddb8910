// Window classes made on demand: one per set of attributes, routed through the object's message map.
#include "AfxFixture.h"
#include "platform/afx/WndClass.h"

namespace afxtest {
namespace {

class CountingWnd : public CWnd {
 public:
  int creates = 0;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) {
    ++creates;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWnd, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

using WndClassTest = AfxTest;

TEST_F(WndClassTest, SameAttributesShareOneClassAndOthersGetTheirOwn) {
  LPCSTR a = AfxRegisterWndClass(0);
  LPCSTR b = AfxRegisterWndClass(0);
  LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), c, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(WndClassTest, ObjectCreatedWithTheClassSeesItsCreation) {
  CountingWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  EXPECT_EQ(wnd.creates, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  wnd.DestroyWindow();
}

}  // namespace
}  // namespace afxtest
