// The skin settings dialog through the library: swatches, colour sliders, the styles it cycles, the
// settings it saves, and the colours the window takes from a new skin colour.
#include "platform/base/Path.h"
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

class SkinColorTest : public FxWindowTest {
 protected:
  // The base fixture's SetUp must run first. The frame command with 4 opens the skin dialog, and
  // the Pump lets it appear before SkinDialog() looks it up, so every test starts with the dialog
  // visible.
  void SetUp() override {
    FxWindowTest::SetUp();
    Show();
    SendMessageA(window_, kSkinCommand, kFrameCommand, 4);
    Pump();
    dialog_ = SkinDialog();
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(IsWindowVisible(dialog_));
  }
  std::vector<int> SliderPositions() {
    std::vector<int> out;
    for (int id : {IDC_SKIN_RED, IDC_SKIN_GREEN, IDC_SKIN_BLUE})
      out.push_back(static_cast<int>(SendMessageA(SkinControl(id), TBM_GETPOS, 0, 0)));
    return out;
  }
  std::vector<std::string> ValueTexts() {
    return {TextOf(SkinControl(IDC_SKIN_RED_VALUE)), TextOf(SkinControl(IDC_SKIN_GREEN_VALUE)),
            TextOf(SkinControl(IDC_SKIN_BLUE_VALUE))};
  }
  // Scans the five swatch ids from IDC_SKIN_SWATCH1 upward, so they must be consecutive. It
  // returns -1 when none is checked; if two are checked it records a failure and returns the later
  // one.
  int CheckedSwatch() {
    int found = -1;
    for (int i = 0; i < 5; ++i) {
      if (Checked(SkinControl(IDC_SKIN_SWATCH1 + i))) {
        EXPECT_EQ(found, -1) << "one swatch at a time";
        found = i;
      }
    }
    return found;
  }
  // The off look of row 0 shows the skin colour itself.
  COLORREF SkinShown() const { return CellBack(0, 0); }

  HWND dialog_ = nullptr;
};

TEST_F(SkinColorTest, OpeningShowsTheStartSkinOnTheRememberedSwatch) {
  EXPECT_EQ(CheckedSwatch(), 4);
  EXPECT_EQ(ValueTexts(), (std::vector<std::string>{"6", "76", "98"}));
  EXPECT_EQ(SliderPositions(), (std::vector<int>{6, 76, 98}));
  EXPECT_EQ(TextOf(SkinControl(IDC_SKIN_ALPHA_VALUE)), "255");
}

// A COLORREF keeps red in its low byte, so 0x383808 is red 0x08, green 0x38, blue 0x38, which
// gives sliders {8, 56, 56}.
TEST_F(SkinColorTest, SwatchesSetTheSkinColourAndTheSliders) {
  struct Case {
    int swatch;
    COLORREF colour;
    std::vector<int> sliders;
  } cases[] = {
      {0, 0x383808, {8, 56, 56}},  {1, 0x084808, {8, 72, 8}}, {2, 0x083848, {72, 56, 8}},
      {3, 0x480808, {8, 8, 72}},   {4, kStartSkin, {6, 76, 98}},
  };
  for (const Case& c : cases) {
    Click(SkinControl(IDC_SKIN_SWATCH1 + c.swatch));
    EXPECT_EQ(CheckedSwatch(), c.swatch);
    EXPECT_EQ(SliderPositions(), c.sliders) << c.swatch;
    EXPECT_EQ(SkinShown(), c.colour) << c.swatch;
  }
}

TEST_F(SkinColorTest, ColourSliderPreviewsWhileDraggedAndAppliesAtRelease) {
  HWND red = SkinControl(IDC_SKIN_RED);
  RECT thumb{};
  SendMessageA(red, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(red, &from);
  RECT window;
  GetWindowRect(red, &window);
  // The move and the press share one time and the release comes 40 later, so the thumb is held
  // down across the Pump in between. Moving 40 pixels past the slider's right edge pins the thumb
  // at 255.
  const DWORD time = NextClickTime();
  TestInputMouseMove(from.x, from.y, time);
  TestInputMouseButton(from.x, from.y, 0, true, time);
  TestInputMouseMove(window.right + 40, from.y, time + 20);
  Pump();
  EXPECT_EQ(SendMessageA(red, TBM_GETPOS, 0, 0), 255);
  EXPECT_EQ(TextOf(SkinControl(IDC_SKIN_RED_VALUE)), "255");
  EXPECT_EQ(SkinShown(), kStartSkin) << "nothing is applied while the thumb moves";
  TestInputMouseButton(window.right + 40, from.y, 0, false, time + 40);
  Pump();
  // This is the start skin with red raised to 255: red FF, green 4C (76), blue 62 (98).
  EXPECT_EQ(SkinShown(), 0x624CFFu);
  EXPECT_EQ(CheckedSwatch(), 4);
  // The remembered swatch gives back the colour of the opening.
  Click(SkinControl(IDC_SKIN_SWATCH_OPENING));
  EXPECT_EQ(SkinShown(), kStartSkin);
}

TEST_F(SkinColorTest, ANewColourRecoloursOffRowsAndLeavesOnRows) {
  // Row 0 is an off row here; the echo row is on, and it keeps kOnBack through the recolouring.
  lib().setecho(1);  // the switch's row keeps its look: the colouring pass reads the on-byte
  const int echo = RowOf(7);
  Click(SkinControl(IDC_SKIN_SWATCH2));
  EXPECT_EQ(CellBack(echo, 0), kOnBack);
  EXPECT_EQ(CellBack(echo, 2), kOnBack);
  // Each cell to the right is 7 lighter per channel: 0x084808, then 0x0F4F0F, then 0x165616.
  EXPECT_EQ(CellBack(0, 0), 0x084808u);
  EXPECT_EQ(CellBack(0, 1), 0x0F4F0Fu);
  EXPECT_EQ(CellBack(0, 2), 0x165616u);
  // White: every lightened shade stops at white.
  for (int id : {IDC_SKIN_RED, IDC_SKIN_GREEN, IDC_SKIN_BLUE}) DragSlider(SkinControl(id), true);
  EXPECT_EQ(CellBack(0, 0), 0xFFFFFFu);
  EXPECT_EQ(CellBack(0, 1), 0xFFFFFFu);
  EXPECT_EQ(CellBack(echo, 1), kOnBack);
}

TEST_F(SkinColorTest, SaveWritesTheFourSettingsAndHides) {
  const std::string ini = ProgramFolderGb() + "/Quenzo.ini";
  // Removing the file first means each value read back comes from this test's saves. The -1
  // default tells a missing key from a stored one.
  std::remove(PathToNative(ini.c_str()).c_str());
  struct Case {
    int captionClicks;
    int borderClicks;
    int swatch;  // -1: keep
    int caption, border, colour;
  } cases[] = {
      {0, 0, -1, 2, 0, 412770},        // the start skin: 0x064C62
      {2, 7, 0, 0, 0, 0x083838},       // 2 -> 3 -> 0; the border cycle comes round
      {1, 3, 3, 1, 3, 0x080848},
  };
  // The cases run in order on one dialog, so clicks add up. Captions go 2 then 3 then 0, then 1 in
  // the third case; borders go 0, then 0 after seven clicks, then 3.
  for (const Case& c : cases) {
    // Save hides the dialog, so cases after the first reopen it with the same command SetUp uses.
    if (!IsWindowVisible(dialog_)) {
      SendMessageA(window_, kSkinCommand, kFrameCommand, 4);
      Pump();
    }
    for (int i = 0; i < c.captionClicks; ++i) Click(SkinControl(IDC_SKIN_NEXT_CAPTION));
    for (int i = 0; i < c.borderClicks; ++i) Click(SkinControl(IDC_SKIN_NEXT_BORDER));
    if (c.swatch >= 0) Click(SkinControl(IDC_SKIN_SWATCH1 + c.swatch));
    Click(SkinControl(IDC_SKIN_SAVE));
    EXPECT_FALSE(IsWindowVisible(dialog_));
    const char* section = "Kuvesta音效器";
    EXPECT_EQ(GetPrivateProfileIntA(section, "软件界面类型", -1, ini.c_str()), static_cast<UINT>(c.caption));
    EXPECT_EQ(GetPrivateProfileIntA(section, "软件界面边框", -1, ini.c_str()), static_cast<UINT>(c.border));
    // The file stores red in the high byte, the reverse of COLORREF: 412770 is 0x064C62, the start
    // skin's red 6, green 76, blue 98.
    EXPECT_EQ(GetPrivateProfileIntA(section, "软件界面颜色", -1, ini.c_str()), static_cast<UINT>(c.colour));
    EXPECT_EQ(GetPrivateProfileIntA(section, "主窗口透明度", -1, ini.c_str()), 255u);
  }
}

}  // namespace
}  // namespace telquatest
