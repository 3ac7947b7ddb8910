// The application object's run, and the containers.
#include <set>

#include "AfxFixture.h"

namespace afxtest {
namespace {

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("测试程序") {}
  CWnd* main = nullptr;
  int prompts = 0;
  BOOL InitInstance() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "AfxAppMain";
    RegisterClassA(&wc);
    main = new CWnd;
    if (!main->CreateEx(0, "AfxAppMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr)) return FALSE;
    m_pMainWnd = main;
    main->PostMessage(WM_CLOSE);
    return TRUE;
  }
  int ExitInstance() override { return CWinApp::ExitInstance() + 7; }
};

TestApp theApp;

TEST_F(AfxTest, TheRunEndsWithTheMainWindow) {
  EXPECT_EQ(AfxGetApp(), &theApp);
  std::string caption;
  PlatformSetMessageBoxHandler([&](HWND, const char*, const char* c, UINT) {
    caption = c;
    return IDYES;
  });
  EXPECT_EQ(AfxMessageBox("问题", MB_YESNO), IDYES);
  EXPECT_EQ(caption, "测试程序");
  caption.clear();
  EXPECT_EQ(AfxMessageBox(IDS_GREETING, MB_YESNO), IDYES);  // by string id
  EXPECT_EQ(caption, "测试程序");
  PlatformSetMessageBoxHandler(nullptr);

  char arg0[] = "prog", arg1[] = "-a", arg2[] = "b";
  char* argv[] = {arg0, arg1, arg2};
  EXPECT_EQ(AfxWinMain(3, argv), 7);
  EXPECT_STREQ(theApp.m_lpCmdLine, "-a b");
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  EXPECT_EQ(theApp.main->m_hWnd, nullptr);
  delete theApp.main;
}

TEST(CollectionsTest, ArraysGrowInsertAndRemoveWithinBounds) {
  CDWordArray a;
  a.SetAtGrow(3, 9);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[0], 0u);
  a.InsertAt(1, 5, 2);
  a.Add(11);
  EXPECT_EQ(a.GetSize(), 7);
  EXPECT_EQ(a[1], 5u);
  EXPECT_EQ(a[5], 9u);
  a.RemoveAt(5, 100);  // removes what is there
  EXPECT_EQ(a.GetSize(), 5);
  a.RemoveAt(-1);
  a.RemoveAt(99);
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_THROW(a.GetAt(5), std::out_of_range);
  CStringArray s;
  s.Add("甲");
  EXPECT_EQ(s[0], "甲");
}

TEST(CollectionsTest, MapsLookUpRemoveAndVisitEveryEntryOnce) {
  CMapPtrToPtr m;
  int keys[5];
  for (int& k : keys) m.SetAt(&k, &k + 1);
  m[&keys[0]] = nullptr;
  EXPECT_EQ(m.GetCount(), 5);
  EXPECT_TRUE(m.RemoveKey(&keys[1]));
  EXPECT_FALSE(m.RemoveKey(&keys[1]));
  void* v = nullptr;
  EXPECT_TRUE(m.Lookup(&keys[4], v));
  EXPECT_EQ(v, &keys[4] + 1);
  EXPECT_FALSE(m.Lookup(&keys[1], v));
  std::set<void*> seen;
  for (POSITION p = m.GetStartPosition(); p != nullptr;) {
    void* k = nullptr;
    m.GetNextAssoc(p, k, v);
    seen.insert(k);
  }
  EXPECT_EQ(seen, (std::set<void*>{&keys[0], &keys[2], &keys[3], &keys[4]}));

  CMapStringToPtr names;
  names["一"] = &keys[0];
  EXPECT_TRUE(names.Lookup("一", v));
  EXPECT_FALSE(names.Lookup("二", v));
}

}  // namespace
}  // namespace afxtest
