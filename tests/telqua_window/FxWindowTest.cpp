// The effects window through the library's exports: its life, the frame's commands and the
// transparency gate.
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

bool Visible(HWND h) {
  return IsWindow(h) && IsWindowVisible(h);
}

// Begin creates the window hidden and topmost, with the display status at 0, two tabs in a fixed
// order and the skin dialog hidden.
TEST_F(FxWindowTest, BeginMakesOneHiddenTopmostWindowWithTwoTabs) {
  EXPECT_FALSE(Visible(window_));
  EXPECT_EQ(lib().get_dispstatus(), 0);
  EXPECT_NE(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  HWND tab = FindDescendant(window_, IDC_FX_TAB);
  ASSERT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  const char* const names[] = {"音效控制", "均衡器"};
  for (int i = 0; i < 2; ++i) {
    char text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, names[i]);
  }
  EXPECT_FALSE(Visible(SkinDialog())) << "the skin dialog starts hidden";
}

// The host never calls vemomix_close: the window, shown with its chain list filled, goes with the
// library at exit, and what its controls hold with it (the leak check of a sanitizer build tells).
TEST(FxWindowUnclosed, TheWindowGoesWithTheLibraryAtExit) {
  // The threadsafe style runs the child in a fresh process, so the library's exit-time cleanup
  // really runs. The child exits with 2 if the window was never created, and with 0 otherwise
  // without calling close. Only exit code 0 passes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Exports& lib = Lib();
        lib.begin();
        lib.init(44100, 2, 0);
        lib.setdisp(1);
        Pump();
        if (FindTopLevel(kWindowCaption) == nullptr) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Each step checks visibility and status after the message loop has run. It also checks that the
// caption still finds the same handle, so begin or init never makes a second window. Init with
// show 0 leaves a shown window shown. Setdisp 5 hides the window but reports 5.
TEST_F(FxWindowTest, ExportsShowAndHideTheWindowAndReportIt) {
  struct Step {
    const char* what;
    void (*act)(Exports&);
    bool visible;
    int status;
  } steps[] = {
      {"setdisp 1", [](Exports& l) { l.setdisp(1); }, true, 1},
      {"setdisp 0", [](Exports& l) { l.setdisp(0); }, false, 0},
      {"setdisp 1 again", [](Exports& l) { l.setdisp(1); }, true, 1},
      {"begin while shown", [](Exports& l) { l.begin(); }, false, 0},
      {"init with show 1", [](Exports& l) { l.init(22050, 1, 1); }, true, 1},
      {"init with show 0", [](Exports& l) { l.init(44100, 2, 0); }, true, 1},
      {"setdisp 5", [](Exports& l) { l.setdisp(5); }, false, 5},
  };
  for (const Step& s : steps) {
    s.act(lib());
    Pump();
    EXPECT_EQ(Visible(window_), s.visible) << s.what;
    EXPECT_EQ(lib().get_dispstatus(), s.status) << s.what;
    EXPECT_EQ(FindTopLevel(kWindowCaption), window_) << s.what << ": the same window";
  }
  // After close, the window and the skin dialog are gone and the status is 0. Setdisp then cannot
  // raise the status, and begin creates a new hidden window.
  lib().close();
  Pump();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(FindTopLevel(kSkinCaption), nullptr) << "the skin dialog goes with the window";
  EXPECT_EQ(lib().get_dispstatus(), 0);
  lib().setdisp(1);
  EXPECT_EQ(lib().get_dispstatus(), 0) << "no window, nothing shown";
  lib().begin();
  HWND again = FindTopLevel(kWindowCaption);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(Visible(again));
}

// Frame codes: 4 shows the skin dialog and 2 toggles it. 3 leaves the tab selection where it was,
// and 9 is ignored. 1 hides both windows and sets the status to 0.
TEST_F(FxWindowTest, FrameCommandsHideTheWindowAndToggleTheSkinDialog) {
  Show();
  auto frame = [&](LPARAM what) {
    SendMessageA(window_, kSkinCommand, kFrameCommand, what);
    Pump();
  };
  frame(4);
  EXPECT_TRUE(Visible(SkinDialog())) << "窗口换肤 shows the skin dialog";
  frame(2);
  EXPECT_FALSE(Visible(SkinDialog())) << "the menu cell hides it again";
  frame(2);
  EXPECT_TRUE(Visible(SkinDialog()));
  HWND tab = FindDescendant(window_, IDC_FX_TAB);
  const LRESULT page = SendMessageA(tab, TCM_GETCURSEL, 0, 0);
  frame(3);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), page) << "关于 asks for a page the tabs do not hold";
  EXPECT_TRUE(Visible(window_));
  frame(9);
  EXPECT_TRUE(Visible(window_)) << "other codes do nothing";
  frame(1);
  EXPECT_FALSE(Visible(window_));
  EXPECT_FALSE(Visible(SkinDialog())) << "closing hides the skin dialog too";
  EXPECT_EQ(lib().get_dispstatus(), 0);
}

TEST_F(FxWindowTest, CaptionCloseButtonAndMenuWorkThroughTheMouse) {
  Show();
  RECT r;
  GetWindowRect(window_, &r);
  const int width = r.right - r.left;
  // The menu: right button on the caption, "窗口换肤" is three up from the bottom item.
  auto skinFromMenu = [&] {
    // The point must hit-test as caption, or the right-button press would not open the caption
    // menu.
    POINT p = WindowPoint(window_, width / 2, 20);
    ASSERT_EQ(SendMessageA(window_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
    const DWORD time = NextClickTime();
    TestInputMouseMove(p.x, p.y, time);
    TestInputMouseButton(p.x, p.y, 1, true, time);
    for (int i = 0; i < 3; ++i) PressKey(VK_UP);
    PressKey(VK_RETURN);
    TestInputMouseButton(p.x, p.y, 1, false, time + 100);
    Pump();
  };
  skinFromMenu();
  EXPECT_TRUE(Visible(SkinDialog()));
  skinFromMenu();
  EXPECT_FALSE(Visible(SkinDialog()));

  // Twelve pixels in from the top-right corner must hit-test as the close button before the test
  // clicks there.
  POINT close = WindowPoint(window_, width - 12, 12);
  ASSERT_EQ(SendMessageA(window_, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
  ClickScreen(close);
  EXPECT_FALSE(Visible(window_));
  EXPECT_EQ(lib().get_dispstatus(), 0);
}

// The skin dialog's transparency slider previews on the dialog while dragged and gives the window
// its alpha at release; with the gate closed nothing becomes translucent.
TEST_F(FxWindowTest, TransparencyFollowsTheSliderOnlyWhileAllowed) {
  struct Case {
    int wintran;
    int reported;
    bool layered;
  } cases[] = {{1, 1, true}, {0, -1, false}, {7, 1, true}};
  for (const Case& c : cases) {
    SetUp();
    lib().set_wintran(c.wintran);
    EXPECT_EQ(lib().get_wintran(), c.reported);
    Show();
    SendMessageA(window_, kSkinCommand, kFrameCommand, 4);
    Pump();
    HWND slider = SkinControl(IDC_SKIN_ALPHA);
    ASSERT_NE(slider, nullptr);
    DragSlider(slider, false);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 120);
    EXPECT_EQ(TextOf(SkinControl(IDC_SKIN_ALPHA_VALUE)), "120");
    // The windows are layered for their frames' colour key anyway: translucent is what counts.
    const auto translucent = [](HWND h, BYTE* alpha, DWORD* flags) {
      *alpha = 255;
      *flags = 0;
      // The alpha and flags are preset to opaque, so a failed GetLayeredWindowAttributes call
      // reads as not translucent.
      const bool layered = (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
      return layered && GetLayeredWindowAttributes(h, nullptr, alpha, flags) && (*flags & LWA_ALPHA) && *alpha < 255;
    };
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_EQ(translucent(window_, &alpha, &flags), c.layered) << c.wintran;
    if (c.layered) {
      EXPECT_EQ(alpha, 120);
      EXPECT_TRUE(flags & LWA_COLORKEY) << "the frame's key stays cut out under the alpha";
      EXPECT_FALSE(translucent(SkinDialog(), &alpha, &flags)) << "the dialog is opaque again after the release";
    } else {
      EXPECT_FALSE(translucent(SkinDialog(), &alpha, &flags));
    }
    TearDown();
  }
}

}  // namespace
}  // namespace telquatest
