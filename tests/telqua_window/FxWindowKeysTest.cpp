// The effects window by keys alone, through the layer's input path and the message loop a host
// runs: Esc and Enter close it as its close button does, Tab and Shift+Tab walk from the tabs into
// the chain page and back, Space toggles a switch, the arrows move in the chain list.
#include "tests/support/PumpTranslated.h"
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

using testpump::PressKey;

bool Visible(HWND h) {
  return IsWindow(h) && IsWindowVisible(h);
}

void ShiftTab() {
  TestInputKey(VK_SHIFT, true);
  PressKey(VK_TAB);
  TestInputKey(VK_SHIFT, false);
  testpump::PumpTranslated();
}

class FxWindowKeysTest : public FxWindowTest {
 protected:
  // Shown from the host, with the keys where the window puts them: on the tabs.
  void ShowByHost() {
    Show();
    testpump::PumpTranslated();
  }
  void Frame(LPARAM what) {
    SendMessageA(window_, kSkinCommand, kFrameCommand, what);
    testpump::PumpTranslated();
  }
  HWND Tabs() const { return FindDescendant(window_, IDC_FX_TAB); }
};

// A host's button opens the window when it reads it hidden and closes it when it reads it shown;
// so a window gone from the screen must read hidden, whichever key took it away and wherever the
// keys were. The skin dialog goes with it, as with the close button.
TEST_F(FxWindowKeysTest, EscapeAndEnterCloseTheWindowAsItsCloseButtonDoes) {
  struct Case {
    const char* what;
    UINT key;
    int focusId;  // 0: the keys stay on the tabs
  } cases[] = {
      {"Esc on the tabs", VK_ESCAPE, 0},
      {"Enter on the tabs", VK_RETURN, 0},
      {"Esc on a switch", VK_ESCAPE, IDC_CHAIN_SW_ECHO},
      {"Enter on a switch", VK_RETURN, IDC_CHAIN_SW_ECHO},
      {"Esc on the list", VK_ESCAPE, IDC_CHAIN_LIST},
      {"Enter on the list", VK_RETURN, IDC_CHAIN_LIST},
  };
  for (const Case& c : cases) {
    ShowByHost();
    Frame(4);
    ASSERT_TRUE(Visible(SkinDialog())) << c.what;
    SetActiveWindow(window_);
    if (c.focusId != 0) SetFocus(Chain(c.focusId));
    testpump::PumpTranslated();
    PressKey(c.key);
    EXPECT_FALSE(Visible(window_)) << c.what;
    EXPECT_EQ(lib().get_dispstatus(), 0) << c.what;
    EXPECT_FALSE(Visible(SkinDialog())) << c.what << ": the skin dialog stays";
    EXPECT_FALSE(Checked(Chain(IDC_CHAIN_SW_ECHO))) << c.what << ": Enter is no click of a switch";
    EXPECT_EQ(Get().echoOn, 0) << c.what;
  }
}

// Closed by a key, the skin dialog reads hidden: the caption menu's 窗口换肤 shows it again at once.
TEST_F(FxWindowKeysTest, TheSkinDialogClosedByAKeyComesBackAtTheFirstRequest) {
  for (UINT key : {VK_ESCAPE, VK_RETURN}) {
    ShowByHost();
    Frame(4);
    ASSERT_TRUE(Visible(SkinDialog()));
    SetActiveWindow(SkinDialog());
    testpump::PumpTranslated();
    PressKey(key);
    EXPECT_FALSE(Visible(SkinDialog())) << key;
    EXPECT_TRUE(Visible(window_)) << key << ": the effects window stays";
    Frame(4);
    EXPECT_TRUE(Visible(SkinDialog())) << key << ": one request shows it again";
    Frame(1);
  }
}

// The tab stops of the window: the tabs, the chain list and the first row of switches.
TEST_F(FxWindowKeysTest, TabAndShiftTabWalkTheTabStopsAndSpaceTogglesASwitch) {
  ShowByHost();
  ASSERT_EQ(GetFocus(), Tabs()) << "the keys start on the tabs";
  const HWND stops[] = {list_,
                        Chain(IDC_CHAIN_SW_EQ),
                        Chain(IDC_CHAIN_SW_ECHO),
                        Chain(IDC_CHAIN_SW_FLANGER),
                        Chain(IDC_CHAIN_SW_COMPRESSOR),
                        Tabs()};
  for (HWND stop : stops) {
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), stop) << "Tab to " << GetDlgCtrlID(stop);
  }
  for (int i = 4; i >= 0; --i) {
    ShiftTab();
    EXPECT_EQ(GetFocus(), stops[i]) << "Shift+Tab back to " << GetDlgCtrlID(stops[i]);
  }

  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), Chain(IDC_CHAIN_SW_EQ));
  PressKey(VK_SPACE);
  EXPECT_TRUE(Checked(Chain(IDC_CHAIN_SW_EQ)));
  EXPECT_EQ(Get().eqOn, 1);
  EXPECT_EQ(Cell(RowOf(1), 2), "有效");
  EXPECT_EQ(RowImage(RowOf(1)), 0);
  EXPECT_TRUE(Visible(window_)) << "Space is no close";
  PressKey(VK_SPACE);
  EXPECT_FALSE(Checked(Chain(IDC_CHAIN_SW_EQ)));
  EXPECT_EQ(Get().eqOn, 0);
  EXPECT_EQ(Cell(RowOf(1), 2), "无效");
}

// The chosen tab wears its focus mark while the keys are on the tabs only: what the tabs show as
// the keys come and go is what they show when painted whole.
TEST_F(FxWindowKeysTest, TheTabsMarkGoesWithTheKeys) {
  ShowByHost();
  RECT item{};
  SendMessageA(Tabs(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  auto tab = [&] {
    UpdateWindow(Tabs());
    testpump::PumpTranslated();
    std::vector<COLORREF> out;
    HDC dc = GetDC(Tabs());
    for (int y = item.top; y < item.bottom; ++y)
      for (int x = item.left; x < item.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(Tabs(), dc);
    return out;
  };
  auto whole = [&] {
    InvalidateRect(Tabs(), nullptr, TRUE);
    return tab();
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<COLORREF> marked = whole();
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), list_);
  const std::vector<COLORREF> left = tab();
  PlatformSaveWindowPng(window_, ArtifactPath("fx-keys-tabs-left.png").c_str());
  const std::vector<COLORREF> plain = whole();
  EXPECT_GT(differing(plain, marked), 20) << "no mark while the tabs had the keys";
  EXPECT_EQ(differing(left, plain), 0) << "the mark stays after the keys went";
  ShiftTab();
  ASSERT_EQ(GetFocus(), Tabs());
  EXPECT_EQ(differing(tab(), marked), 0) << "the mark is not the whole mark once the keys are back";
}

// In the chain list the arrows move the selection row by row, Home and End to the ends; the tab
// walk does not take them.
TEST_F(FxWindowKeysTest, ArrowsMoveInTheChainList) {
  ShowByHost();
  PressKey(VK_TAB);
  ASSERT_EQ(GetFocus(), list_);
  struct Step {
    UINT key;
    int row;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_END, 15}, {VK_UP, 14}, {VK_HOME, 0}};
  for (const Step& s : steps) {
    PressKey(s.key);
    EXPECT_EQ(SelectedRow(), s.row) << "key " << s.key;
    EXPECT_EQ(GetFocus(), list_) << "key " << s.key;
  }
  EXPECT_EQ(Rows()[0], 1) << "the arrows move the selection, not the rows";
}

}  // namespace
}  // namespace telquatest
