// build/test-artifacts/produced-ads-page.png: the page with two spoken advertisements taken in
// through the real intake, the first one selected as the voice.
#include "AdListPageSupport.h"
#include "platform/base/Path.h"
#include "platform/display/WindowImage.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"

namespace pagestest {
namespace {

// A spoken advertisement, or a tone where no speech engine is installed.
bool MakeSpokenMp3(const std::string& programPath, const char* words) {
  const std::string path = PathToNative(programPath.c_str());
  const std::string wav = path + ".wav";
  const bool spoken = RunTool("espeak-ng -v cmn -s 150 -w '" + wav + "' '" + words + "'") &&
                      RunTool("lame --quiet -b 64 '" + wav + "' '" + path + "'");
  std::remove(wav.c_str());
  return spoken || MakeProducedMp3(programPath, 22050, 1, 4.0, "-b 32");
}

TEST_F(AdListPageTest, PictureOfTwoProducedAdsOneSelected) {
  Open();
  const struct {
    const char* file;
    const char* spoken;  // UTF-8 for the speech engine
    const char* text;    // program text for the record
  } ads[] = {
      {"2026年12月14日09时05分07秒制作.mp3", "欢迎光临小王水果店，新鲜水果每天到货，会员购物满一百元九折优惠。",
       "欢迎光临小王水果店，新鲜水果每天到货，会员购物满一百元九折优惠。"},
      {"2026年12月14日09时12分40秒制作.mp3", "本店周末大酬宾，全场商品八折，欢迎选购。",
       "本店周末大酬宾，全场商品八折，欢迎选购。"},
  };
  int intakes = 0;
  for (const auto& ad : ads) {
    const std::string mp3 = Out() + "/" + ad.file;
    const std::string utf8Words = PathToNative(ad.spoken);  // program text to UTF-8
    if (!MakeSpokenMp3(mp3, utf8Words.c_str())) GTEST_SKIP() << "espeak-ng, sox or lame missing";
    std::snprintf(g_szProducedAdText, sizeof g_szProducedAdText, "%s", ad.text);
    ASSERT_EQ(Page().AddProducedAd(mp3.c_str()), 1);
    ++intakes;
    ASSERT_TRUE(FakeMainWindow::PumpUntil([&] {
      int shown = 0;
      for (const auto& n : main.notices) shown += n.code == PN_SHOW_NEWEST_AD ? 1 : 0;
      return shown == intakes;
    }));
  }
  ASSERT_EQ(Rows(), 2);
  ClickRow(0);
  ASSERT_EQ(Page().ShownRecord(), 0);
  ASSERT_GT(Page().VoiceView()->count, 10);
  Repaint();
  ASSERT_TRUE(PlatformSaveWindowPng(Host(), ArtifactPath("produced-ads-page.png").c_str()));
}

}  // namespace
}  // namespace pagestest
