// What the user sees of the effects window's texts: the labels of its chain page, of its equaliser
// page and of the skin dialog, whole and readable on what is drawn under them. Pictures: build/test-artifacts/text-fit-*.png.
#include "tests/resources/TextFits.h"
#include "tests/telqua_window/FxWindowFixture.h"

namespace telquatest {
namespace {

void ExpectSeenWhole(HWND window, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(window, nullptr);
  for (const textfits::Misfit& m : textfits::SeenMisfits(window))
    ADD_FAILURE() << "control " << m.id << " \"" << m.text << "\": " << m.why;
}

// The group titles on their bands.
TEST_F(FxWindowTest, TheChainPageShowsItsTextsWholeAndReadable) {
  Show();
  ExpectSeenWhole(GetParent(FindDescendant(window_, IDC_CHAIN_LIST)), "chain page");
  EXPECT_TRUE(PlatformSaveWindowPng(window_, ArtifactPath("text-fit-effects-chain.png").c_str()));
}

// The band labels under their sliders, centred as their style says, and the scale texts beside
// them, in every band mode.
TEST_F(FxWindowTest, TheEqualiserPageShowsItsTextsWholeAndReadable) {
  Show();
  HWND page = ShowEqPage();
  ASSERT_NE(page, nullptr);
  const std::pair<int, int> modes[] = {
      {IDC_EQ_BANDS10, 10}, {IDC_EQ_BANDS15, 15}, {IDC_EQ_BANDS25, 25}, {IDC_EQ_BANDS31, 31}};
  for (const auto& [button, bands] : modes) {
    Click(FindDescendant(page, button));
    const std::string mode = std::to_string(bands) + " bands";
    ExpectSeenWhole(page, mode.c_str());
    const std::string picture = "text-fit-effects-eq-" + std::to_string(bands) + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(window_, ArtifactPath(picture.c_str()).c_str()));
  }
}

// Each skin of the skin dialog recolours the band frame, and the texts with it.
TEST_F(FxWindowTest, TheEqualiserPageShowsItsTextsReadableUnderEachSkin) {
  Show();
  HWND page = ShowEqPage();
  ASSERT_NE(page, nullptr);
  Click(FindDescendant(page, IDC_EQ_BANDS31));
  SendMessageA(window_, kSkinCommand, kFrameCommand, 4);
  Pump();
  for (int swatch = 0; swatch < 4; ++swatch) {
    Click(SkinControl(IDC_SKIN_SWATCH1 + swatch));
    const std::string skin = "31 bands under skin " + std::to_string(swatch + 1);
    ExpectSeenWhole(page, skin.c_str());
    const std::string picture = "text-fit-effects-eq-skin" + std::to_string(swatch + 1) + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(window_, ArtifactPath(picture.c_str()).c_str()));
  }
}

// The colour and transparency values in their boxes of the same colours.
TEST_F(FxWindowTest, TheSkinDialogShowsItsTextsWholeAndReadable) {
  Show();
  SendMessageA(window_, kSkinCommand, kFrameCommand, 4);
  Pump();
  ExpectSeenWhole(SkinDialog(), "skin dialog");
  EXPECT_TRUE(PlatformSaveWindowPng(SkinDialog(), ArtifactPath("text-fit-skin-dialog.png").c_str()));
}

}  // namespace
}  // namespace telquatest
