// A production reaches the produced-advertisement page, the main window's second tab, through the
// hub: the page takes the MP3 in, its worker decodes it while the analysis pop-up shows, and the
// hub makes the newest advertisement the voice.
#include <cstdio>
#include <optional>

#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "platform/display/TestInput.h"
#include "production/waveview/mydrawview.h"
#include "program/AdVoiceDialogPort.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AnalyseProgressDlg.h"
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

// "制作" on the page asks the main window, which runs the registered production dialog; while
// the program is busy the page does not ask.
TEST_F(MainWindowTest, MakeOnTheSecondTabRunsTheRegisteredVoiceDialog) {
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  dlg.Tabs().ShowPage(1);
  Pump();
  CPageBase* page = dlg.Page(PageRole::ProducedAds);
  ASSERT_NE(page, nullptr);
  int runs = 0;
  HWND mainDuringRun = nullptr;
  struct Unregister {
    ~Unregister() { SetAdVoiceDialogRunner(nullptr); }
  } unregister;
  SetAdVoiceDialogRunner([&] {
    ++runs;
    mainDuringRun = g_hMainWnd;
  });
  g_nArtistDictCount = g_nKeyTypeDictCount = g_nPhraseTypeDictCount = 1;
  DWORD time = GetTickCount();
  auto clickMake = [&] {
    RECT rc;
    ::GetWindowRect(::GetDlgItem(page->m_hWnd, IDC_ADL_MAKE), &rc);
    time += 1000;  // never a double click
    TestInputClick((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, 0, time);
    Pump();
  };
  clickMake();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(mainDuringRun, dlg.m_hWnd);
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  clickMake();
  otherJob.reset();
  EXPECT_EQ(runs, 1) << "refused while busy";
  SetAdVoiceDialogRunner(nullptr);
  clickMake();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace apptest
