// A production reaches the produced-advertisement page, the main window's second tab, through the
// hub: the page takes the MP3 in, its worker decodes it while the analysis pop-up shows, and the
// hub makes the newest advertisement the voice.
#include <cstdio>

#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "production/waveview/mydrawview.h"
#include "shell/app/Globals.h"
#include "tests/pages/PagesTestSupport.h"
#include "tests/shell_app/MainWindowSupport.h"

namespace apptest {
namespace {

TEST_F(MainWindowTest, AProducedAdvertisementBecomesTheVoiceOnTheSecondTab) {
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  EXPECT_EQ(kMainTabOrder[1], PageRole::ProducedAds);
  auto* page = dynamic_cast<CAdListDlg*>(dlg.Page(PageRole::ProducedAds));
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->GetSafeHwnd(), nullptr);
  dlg.Tabs().ShowPage(1);
  Pump();

  const std::string mp3 = Folder() + "/voice.mp3";
  if (!pagestest::MakeProducedMp3(mp3, 22050, 1, 2.0, "-b 32")) GTEST_SKIP() << "sox or lame missing";
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
  std::snprintf(g_szProducedAdPath, sizeof g_szProducedAdPath, "%s", mp3.c_str());
  std::snprintf(g_szProducedAdText, sizeof g_szProducedAdText, "%s", "欢迎光临");
  dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_ADD_PRODUCED_AD, 0);
  EXPECT_EQ(page->ProducedAdCount(), 1);
  ASSERT_TRUE(pagestest::FakeMainWindow::PumpUntil(
      [&] { return page->VoiceView() != nullptr && page->VoiceView()->count > 0 && g_pAnalyseDlg == nullptr; }));
  EXPECT_EQ(page->ShownRecord(), 0);
  EXPECT_STREQ(page->VoiceView()->trackText, "欢迎光临");
  EXPECT_GT(page->VoiceView()->pcmBytes, 0);
  EXPECT_FALSE(pagestest::Exists(mp3)) << "the voice lives on in its two files";
}

}  // namespace
}  // namespace apptest
