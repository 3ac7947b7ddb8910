// The equaliser page in its window, and the three pages that the window gives no tab as windows of
// their own: what they show, and their picture.
#include "fxwindow/DynamicsPage.h"
#include "fxwindow/ModulationPage.h"
#include "fxwindow/WahBassPage.h"
#include "resources/Telqua/TelquaIds.h"
#include "tests/fxwindow/InProcessWindow.h"
#include "tests/fxwindow/TelquaHost.h"

namespace inprocess {
namespace {

using telquatest::Click;
using telquatest::FindDescendant;
using telquatest::FindTopLevel;

constexpr char kCaption[] = "广告音乐输出效果调整";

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
  SendMessageA(band2, TBM_SETPOS, TRUE, 5);
  SendMessageA(eq, WM_VSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(band2));
  Pump();
  const std::string tenBands = SavePart(window, picture, 0);
  ASSERT_FALSE(tenBands.empty());

  Click(FindDescendant(eq, IDC_EQ_BANDS31));
  EXPECT_TRUE(IsWindowVisible(FindDescendant(eq, 3063))) << "band 30";
  EXPECT_FALSE(IsWindowVisible(FindDescendant(eq, 3065))) << "band 31 is never shown";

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
  modulation.DestroyWindow();
  dynamics.DestroyWindow();
  wah.DestroyWindow();
}

}  // namespace
}  // namespace inprocess
