// The effects window by keys alone, through the layer's input path and the message loop a host
// runs: Esc and Enter close it as its close button does.
#include "tests/support/PumpTranslated.h"
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

using testpump::PressKey;

bool Visible(HWND h) {
  return IsWindow(h) && IsWindowVisible(h);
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

}  // namespace
}  // namespace telquatest
