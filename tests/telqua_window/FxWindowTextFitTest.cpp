// What the user sees of the effects window's texts: the labels of its chain page and of the skin
// dialog, whole and readable on what is drawn under them. Pictures: build/test-artifacts/text-fit-*.png.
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
