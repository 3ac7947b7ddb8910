// The equaliser page in its window, and the three pages that the window gives no tab as windows of
// their own: what they show, and their picture.
#include <memory>

#include "telqua/window/DynamicsPage.h"
#include "telqua/window/ModulationPage.h"
#include "telqua/window/WahBassPage.h"
#include "resources/Telqua/TelquaIds.h"
#include "tests/telqua_window/InProcessWindow.h"
#include "tests/telqua_window/TelquaHost.h"

namespace inprocess {
namespace {

using telquatest::Click;
using telquatest::FindDescendant;
using telquatest::FindTopLevel;

constexpr char kCaption[] = "广告音乐输出效果调整";

// Initialising the engine makes the effects window. The helper then clicks the middle of the tab
// control's second item and returns the page that owns the preset list.
HWND ShowEqPage(FxEngine& engine) {
  engine.Init(44100, 2, 1);
  Pump();
  HWND window = FindTopLevel(kCaption);
  HWND tab = FindDescendant(window, IDC_FX_TAB);
  RECT item{};
  SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(tab, &p);
  telquatest::ClickScreen(p);
  return GetParent(FindDescendant(window, IDC_EQ_PRESETS));
}

TEST_F(InProcessTest, PictureOfTheEqualiserIn10And31BandsAndTheOtherPages) {
  HWND eq = ShowEqPage(engine_);
  ASSERT_NE(eq, nullptr);
  ASSERT_TRUE(IsWindowVisible(eq));
  HWND window = FindTopLevel(kCaption);
  const std::string picture = ArtifactPath("effects-eq.png");
  Click(FindDescendant(eq, IDC_EQ_LINKED));
  // Band 2 up: its neighbours follow.
  HWND band2 = FindDescendant(eq, 3007);
  // TBM_SETPOS does not notify the parent, so the page is sent the WM_VSCROLL that a finished
  // thumb drag would send.
  SendMessageA(band2, TBM_SETPOS, TRUE, 5);
  SendMessageA(eq, WM_VSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(band2));
  Pump();
  // The ten-band picture is kept as its own part and later placed beside the other windows.
  const std::string tenBands = SavePart(window, picture, 0);
  ASSERT_FALSE(tenBands.empty());

  Click(FindDescendant(eq, IDC_EQ_BANDS31));
  EXPECT_TRUE(IsWindowVisible(FindDescendant(eq, 3063))) << "band 30";
  EXPECT_FALSE(IsWindowVisible(FindDescendant(eq, 3065))) << "band 31 is never shown";

  // Each page is created from its dialog template inside a host of its own: 414 × 276, or 414 ×
  // 288 for the WahBass page.
  PageHost modulationHost(0, 0, 414, 276);
  CModulationPage modulation(engine_);
  ASSERT_TRUE(modulation.Create(IDD_FX_MODULATION_PAGE, modulationHost.Wnd()));
  modulation.ShowWindow(SW_SHOW);
  PageHost dynamicsHost(0, 0, 414, 276);
  CDynamicsPage dynamics(engine_);
  ASSERT_TRUE(dynamics.Create(IDD_FX_DYNAMICS_PAGE, dynamicsHost.Wnd()));
  dynamics.ShowWindow(SW_SHOW);
  PageHost wahHost(0, 0, 414, 288);
  CWahBassPage wah(engine_);
  ASSERT_TRUE(wah.Create(IDD_FX_WAHBASS_PAGE, wahHost.Wnd()));
  wah.ShowWindow(SW_SHOW);
  Pump();
  EXPECT_TRUE(SaveSideBySide({window, modulationHost.hwnd, dynamicsHost.hwnd, wahHost.hwnd}, picture, {tenBands}));
  // The pages are destroyed while the hosts they sit in still exist.
  modulation.DestroyWindow();
  dynamics.DestroyWindow();
  wah.DestroyWindow();
}

}  // namespace
}  // namespace inprocess

namespace inprocess {
namespace {

// A parameter page as a window of its own, driven by keys on its sliders and clicks on its buttons.
class PageWindowTest : public InProcessTest {
 protected:
  template <typename Page>
  void Open(Page& page, UINT templateId) {
    // Each page opened gets a new host, replacing any earlier one.
    host_ = std::make_unique<PageHost>(0, 0, 420, 300);
    ASSERT_TRUE(page.Create(templateId, host_->Wnd()));
    page.ShowWindow(SW_SHOW);
    Pump();
    // page_ is set only after the page is shown and messages are pumped. Key and Position look up
    // controls beneath it.
    page_ = page.m_hWnd;
  }
  // Clicks the centre of the thumb so the slider takes the focus, then presses the key and pumps
  // so the page has handled the scroll.
  void Key(int sliderId, UINT vk) {
    HWND slider = FindDescendant(page_, sliderId);
    ASSERT_NE(slider, nullptr) << sliderId;
    RECT thumb{};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    POINT p{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(slider, &p);
    telquatest::ClickScreen(p);
    telquatest::PressKey(vk);
    Pump();
  }
  int Position(int sliderId) const {
    // Reads the slider's current position straight from the trackbar.
    return static_cast<int>(SendMessageA(FindDescendant(page_, sliderId), TBM_GETPOS, 0, 0));
  }
  std::unique_ptr<PageHost> host_;
  HWND page_ = nullptr;
};

TEST_F(PageWindowTest, ModulationSlidersSetTheEngineAndDefaultsComeBack) {
  CModulationPage page(engine_);
  Open(page, IDD_FX_MODULATION_PAGE);
  EXPECT_EQ(Position(3005), 5) << "the engine's echo level shows at once";
  EXPECT_EQ(Position(3017), 90);
  Key(3005, VK_END);
  EXPECT_FLOAT_EQ(engine_.Values().echoLevel, 1.0f);
  Key(3068, VK_END);  // keys move the echo delay without a release: nothing applied
  EXPECT_FLOAT_EQ(engine_.Values().echoDelaySec, 0.6f);
  Key(3007, VK_END);
  EXPECT_EQ(engine_.Values().flangerDepth, 50);
  Key(3010, VK_HOME);
  EXPECT_FLOAT_EQ(engine_.Values().pitchOctaves, -0.7f);
  Key(3017, VK_HOME);
  EXPECT_EQ(engine_.Values().modGainDb, -100);
  Click(FindDescendant(page_, 3084));  // echo defaults
  EXPECT_FLOAT_EQ(engine_.Values().echoLevel, 0.5f);
  // The defaults button also puts the slider back at 5.
  EXPECT_EQ(Position(3005), 5);
  Click(FindDescendant(page_, 3087));  // amplitude-modulation defaults
  EXPECT_EQ(engine_.Values().modGainDb, -10);
  EXPECT_FLOAT_EQ(engine_.Values().pitchOctaves, -0.7f) << "other groups keep theirs";
  page.DestroyWindow();
}

TEST_F(PageWindowTest, DynamicsSlidersSwitchAndDefaults) {
  CDynamicsPage page(engine_);
  Open(page, IDD_FX_DYNAMICS_PAGE);
  EXPECT_EQ(Position(3014), 20);
  EXPECT_EQ(Position(3034), 33);
  Key(3014, VK_HOME);
  // Home puts the threshold slider at 1, so the engine gets −1 dB.
  EXPECT_EQ(engine_.Values().compThresholdDb, -1);
  Key(3034, VK_END);
  EXPECT_EQ(engine_.Values().distortionThreshold, 30000);
  // Clicking 3069 turns the overdrive low-pass on.
  Click(FindDescendant(page_, 3069));
  EXPECT_EQ(engine_.Values().overdriveLowPassOn, 1);
  Click(FindDescendant(page_, 3087));  // overdrive defaults switch the low-pass off
  EXPECT_EQ(engine_.Values().overdriveLowPassOn, 0);
  EXPECT_EQ(SendMessageA(FindDescendant(page_, 3069), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // 3085 restores the threshold of −20 dB and moves its slider back to 20.
  Click(FindDescendant(page_, 3085));
  EXPECT_EQ(engine_.Values().compThresholdDb, -20);
  EXPECT_EQ(Position(3014), 20);
  page.DestroyWindow();
}

TEST_F(PageWindowTest, WahBassPositionsAreKeptAcrossAnInitialisation) {
  CWahBassPage page(engine_);
  Open(page, IDD_FX_WAHBASS_PAGE);
  const int defaults[8] = {25, 30, 70, 30, 200, 12, 20, 25};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Position(3068 + i), defaults[i]) << 3068 + i;
  Key(3073, VK_END);
  EXPECT_EQ(engine_.Values().bassGainDb, 36);
  // Initialising again at 48000 Hz mono leaves the bass gain as the page set it.
  engine_.Init(48000, 1, 0);
  EXPECT_EQ(engine_.Values().bassGainDb, 36) << "an initialisation keeps the page's positions";
  // 3083 resets the bass gain to 12 dB and moves its slider to 12.
  Click(FindDescendant(page_, 3083));
  EXPECT_EQ(engine_.Values().bassGainDb, 12);
  EXPECT_EQ(Position(3073), 12);
  page.DestroyWindow();
}

}  // namespace
}  // namespace inprocess
