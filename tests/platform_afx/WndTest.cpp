// The class library's windows: message maps, reflection, subclassing, CDialog and data exchange.
#include <atomic>
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "tests/support/WaitUntil.h"

namespace afxtest {
namespace {

UINT g_registered = RegisterWindowMessageA("AfxTestRegistered");
constexpr UINT kNotifyToParent = 77, kNotifyReflected = 88, kDoubleClicked = 5;

struct Header {  // the layout of a WM_NOTIFY header
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

class ReflectingButton : public CWnd {
 public:
  std::vector<std::string> calls;
  HBRUSH own = nullptr;

 protected:
  afx_msg HBRUSH CtlColor(CDC*, UINT kind) {
    calls.push_back("colour " + std::to_string(kind));
    return own;
  }
  afx_msg void MeasureItem(MEASUREITEMSTRUCT* item) { item->itemHeight = 33; }
  afx_msg void OnLButtonDown(UINT flags, CPoint at) {
    calls.push_back("down " + std::to_string(flags) + " " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  afx_msg void OnDoubleClickedReflect() { calls.push_back("reflected command"); }
  afx_msg void OnReflectedNotify(NMHDR*, LRESULT* result) {
    calls.push_back("reflected notify");
    *result = 5;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
  ON_CONTROL_REFLECT(kDoubleClicked, OnDoubleClickedReflect)
  ON_NOTIFY_REFLECT(kNotifyReflected, OnReflectedNotify)
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_MEASUREITEM_REFLECT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
 public:
  std::vector<std::string> calls;

 protected:
  afx_msg void OnOne() { calls.push_back("clicked 1"); }
  afx_msg void OnTwoDoubleClicked() { calls.push_back("parent saw 2"); }
  afx_msg LRESULT OnApp(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 1; }
  afx_msg LRESULT OnRegistered(WPARAM, LPARAM l) { return l * 2; }
  afx_msg void OnNotifyTwo(NMHDR* hdr, LRESULT* result) {
    calls.push_back("notify " + std::to_string(reinterpret_cast<Header*>(hdr)->code));
    *result = 9;
  }
  afx_msg void OnTimer(UINT_PTR id) {
    calls.push_back("timer " + std::to_string(id));
    KillTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
  ON_BN_CLICKED(1, OnOne)
  ON_CONTROL(kDoubleClicked, 2, OnTwoDoubleClicked)
  ON_MESSAGE(WM_APP + 5, OnApp)
  ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
  ON_NOTIFY(kNotifyToParent, 2, OnNotifyTwo)
  ON_NOTIFY(kNotifyReflected, 2, OnNotifyTwo)
  ON_WM_TIMER()
END_MESSAGE_MAP()

// A derived map adds to the base's: its own entry wins, the others still reach the base.
class DerivedWnd : public ParentWnd {
 protected:
  afx_msg LRESULT OnAppAgain(WPARAM w, LPARAM) { return static_cast<LRESULT>(w) + 100; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, ParentWnd)
  ON_MESSAGE(WM_APP + 5, OnAppAgain)
END_MESSAGE_MAP()

class WndTest : public AfxTest {
 public:
  static void SetUpTestSuite() {
    AfxTest::SetUpTestSuite();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AfxTestPlain";
    RegisterClassA(&wc);
  }
};

TEST_F(WndTest, MessageMapsDispatchAndReflectToTheControl) {
  ParentWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "AfxTestPlain", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
  HWND one = CreateWindowExA(0, "TestButton", "1", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(1),
                             nullptr, nullptr);
  HWND two = CreateWindowExA(0, "TestButton", "2", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, reinterpret_cast<HMENU>(2),
                             nullptr, nullptr);
  ReflectingButton control;
  ASSERT_TRUE(control.SubclassWindow(two));
  EXPECT_EQ(CWnd::FromHandlePermanent(two), &control);
  EXPECT_EQ(CWnd::FromHandle(parent.m_hWnd), &parent);

  parent.SendMessage(WM_COMMAND, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(one));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(2, kDoubleClicked), reinterpret_cast<LPARAM>(two));
  Header toParent{two, 2, kNotifyToParent};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&toParent)), 9);
  Header reflected{two, 2, kNotifyReflected};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&reflected)), 5);
  EXPECT_EQ(parent.SendMessage(WM_APP + 5, 1, 0), 2);
  EXPECT_EQ(parent.SendMessage(g_registered, 0, 21), 42);
  EXPECT_EQ(parent.calls, (std::vector<std::string>{"clicked 1", "notify 77"}));
  EXPECT_EQ(control.calls, (std::vector<std::string>{"reflected command", "reflected notify"}));

  // Colours: the control's own brush wins; without one the parent's default answers.
  control.calls.clear();
  HDC dc = GetDC(parent);
  control.own = GetSysColorBrush(COLOR_HIGHLIGHT);
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(two)),
            reinterpret_cast<LRESULT>(control.own));
  control.own = nullptr;
  EXPECT_NE(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(two)), 0);
  ReleaseDC(parent, dc);
  control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9));
  MEASUREITEMSTRUCT measure{};
  measure.CtlID = 2;
  EXPECT_EQ(parent.SendMessage(WM_MEASUREITEM, 2, reinterpret_cast<LPARAM>(&measure)), TRUE);
  EXPECT_EQ(measure.itemHeight, 33u);
  EXPECT_EQ(control.calls, (std::vector<std::string>{"colour 6", "colour 3", "down 1 7,9"}));

  parent.SetTimer(3, 1);
  testwait::Until([&] { return parent.calls.size() >= 3; }, [] { PlatformPumpMessages(); });
  EXPECT_EQ(parent.calls.back(), "timer 3");

  // Unsubclassing gives the window back; destroying the parent lets both objects go.
  EXPECT_EQ(control.UnsubclassWindow(), two);
  EXPECT_EQ(CWnd::FromHandlePermanent(two), nullptr);
  parent.DestroyWindow();
  EXPECT_EQ(parent.m_hWnd, nullptr);
}

TEST_F(WndTest, DerivedMapsOverrideAndInherit) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, "AfxTestPlain", "derived", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_EQ(wnd.SendMessage(WM_APP + 5, 1, 0), 101);
  EXPECT_EQ(wnd.SendMessage(g_registered, 0, 4), 8);
  // Unmapped messages reach the previous procedure.
  wnd.SetWindowText("窗口");
  CString text;
  wnd.GetWindowText(text);
  EXPECT_EQ(text, "窗口");
}

class SampleDlg : public CDialog {
 public:
  SampleDlg() : CDialog(100) {}
  CString m_name = "初始";
  int m_count = 5;
  const char* nameText = "";
  const char* countText = "";
  HWND focusAfterFailure = nullptr;
  CString initialName;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, m_name);
    DDX_Text(dx, 1002, m_count);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetDlgItemText(1001, initialName);
    PostMessage(WM_APP);
    return TRUE;
  }
  // Types into the fields and presses Enter, then Escape, through the dialog's own loop.
  afx_msg LRESULT OnType(WPARAM, LPARAM) {
    SetDlgItemText(1001, nameText);
    SetDlgItemText(1002, countText);
    HWND edit = ::GetDlgItem(m_hWnd, 1001);
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(WM_APP + 1);
    return 0;
  }
  afx_msg LRESULT OnStillOpen(WPARAM, LPARAM) {
    focusAfterFailure = ::GetFocus();
    ::PostMessageA(::GetDlgItem(m_hWnd, 1001), WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SampleDlg, CDialog)
  ON_MESSAGE(WM_APP, OnType)
  ON_MESSAGE(WM_APP + 1, OnStillOpen)
END_MESSAGE_MAP()

TEST_F(WndTest, DataExchangeRoundTripsThroughAModalDialog) {
  std::vector<std::string> prompts;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    prompts.push_back(text);
    return IDOK;
  });
  const struct {
    const char* name;
    const char* count;
    INT_PTR result;
    const char* savedName;
    int savedCount;
    size_t prompts;
  } cases[] = {
      {"新名字", " -12 ", IDOK, "新名字", -12, 0},
      {"x", "12abc", IDCANCEL, "初始", 5, 1},
      {"x", "99999999999", IDCANCEL, "初始", 5, 1},
  };
  for (const auto& c : cases) {
    prompts.clear();
    SampleDlg dlg;
    dlg.nameText = c.name;
    dlg.countText = c.count;
    EXPECT_EQ(dlg.DoModal(), c.result) << c.count;
    EXPECT_EQ(dlg.initialName, "初始");
    // A failed save keeps what the name field was given, as the class library does.
    if (c.result == IDOK) {
      EXPECT_EQ(dlg.m_name, c.savedName);
      EXPECT_EQ(dlg.m_count, c.savedCount);
    } else {
      EXPECT_EQ(dlg.m_count, c.savedCount);
    }
    ASSERT_EQ(prompts.size(), c.prompts) << c.count;
    if (c.prompts != 0) {
      EXPECT_EQ(prompts[0], "请输入一个整数。");
    }
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
  PlatformSetMessageBoxHandler(nullptr);
}


// A control whose own procedure keeps state until WM_NCDESTROY.
std::atomic<int> g_controlDestroyed{0};
LRESULT CALLBACK CountingControlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCDESTROY) ++g_controlDestroyed;
  return DefWindowProcA(h, m, w, l);
}

TEST_F(WndTest, DeletingAnObjectLetsTheControlsOwnProcedureSeeItsEnd) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountingControlProc;
  wc.lpszClassName = "AfxTestCounting";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "AfxTestCounting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Module(), nullptr);
  ASSERT_NE(h, nullptr);
  auto* wnd = new CWnd;
  ASSERT_TRUE(wnd->SubclassWindow(h));
  delete wnd;  // destroys the window after the object let go of it
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(g_controlDestroyed, 1);
}

// A painter that selects a bitmap which failed to load gets no previous bitmap back; handing that
// back to put the DC as it was must not bring the program down.
TEST(DcTest, SelectingBackAMissingPreviousObjectDoesNothing) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap notLoaded;
  CBitmap* initial = dc.SelectObject(&notLoaded);
  EXPECT_EQ(initial, nullptr);
  EXPECT_EQ(dc.SelectObject(initial), nullptr);
  CBitmap loaded;
  ASSERT_TRUE(loaded.CreateBitmap(4, 4, 1, 32, nullptr));
  CBitmap* before = dc.SelectObject(&loaded);
  if (before != nullptr) {
    EXPECT_EQ(dc.SelectObject(before)->m_hObject, loaded.m_hObject);
  }
}

}  // namespace
}  // namespace afxtest
