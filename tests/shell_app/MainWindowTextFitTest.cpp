// What the user sees of the main window's texts, page by page: every label and status line, the
// chosen rows of the lists, and the produced advertisement's text under its waveform, each whole
// and readable on what is drawn under it. Pictures: build/test-artifacts/text-fit-*.png.
#include <cstdio>

#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "pages/ClipPageBase.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/pages/PagesTestSupport.h"
#include "tests/resources/TextFits.h"
#include "tests/shell_app/MainWindowSupport.h"

namespace apptest {
namespace {

// Longer than its waveform, shorter than the view.
constexpr char kAdText[] = "欢迎光临小王水果店，新鲜水果每天到货，会员购物满一百元九折优惠。";

void ExpectNoMisfits(const std::vector<textfits::Misfit>& misfits, const char* what) {
  for (const textfits::Misfit& m : misfits) ADD_FAILURE() << what << " " << m.id << " \"" << m.text << "\": " << m.why;
}

class MainWindowTextFitTest : public MainWindowTest {
 protected:
  static bool Until(const std::function<bool()>& done) { return pagestest::FakeMainWindow::PumpUntil(done); }

  // A click on the second column of a list's row, as the user chooses it.
  void ClickRow(HWND list, int row, bool twice) {
    RECT cell{LVIR_LABEL, 1, 0, 0};
    SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    POINT p{cell.left + 6, (cell.top + cell.bottom) / 2};
    ::ClientToScreen(list, &p);
    TestInputMouseMove(p.x, p.y);
    m_clock += 5000;  // never a double click with an earlier one
    TestInputClick(p.x, p.y, 0, m_clock);
    if (twice) TestInputClick(p.x, p.y, 0, m_clock + 100);
    Pump();
  }

  // The main window with a music clip and a produced advertisement, each chosen on its page.
  COrvaneDlg* StartWithChosenClips() {
    COrvaneDlg& dlg = Start();
    EXPECT_TRUE(dlg.IsStarted());
    const std::string music = Folder() + "/morning.mp3", voice = Folder() + "/voice.mp3";
    if (!cliptest::MakeMp3(music, 6.0, 44100, 2, "-b 128 --id3v1-only --tt Morning --ta Band") ||
        !pagestest::MakeProducedMp3(voice, 44100, 1, 4.0, "-b 64"))
      return nullptr;
    auto* musicPage = dynamic_cast<CClipPageBase*>(dlg.Page(PageRole::Music));
    auto* adPage = dynamic_cast<CAdListDlg*>(dlg.Page(PageRole::ProducedAds));
    if (musicPage == nullptr || adPage == nullptr) {
      ADD_FAILURE() << "no music or produced-advertisement page";
      return &dlg;
    }
    m_music = musicPage;
    m_ads = adPage;
    dlg.Tabs().ShowPage(0);
    Pump();
    RECT r;
    ::GetWindowRect(::GetDlgItem(musicPage->m_hWnd, IDC_PAGE_STATUS), &r);
    TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, {music});
    EXPECT_TRUE(Until([&] { return musicPage->List().GetItemCount() == 1 && !musicPage->IsScanning(); }));
    EXPECT_TRUE(Until([] { return g_pAnalyseDlg == nullptr || !g_pAnalyseDlg->IsWindowVisible(); }));
    ClickRow(musicPage->List().m_hWnd, 0, true);
    EXPECT_TRUE(Until([&] { return musicPage->View() != nullptr; }));

    dlg.Tabs().ShowPage(1);
    Pump();
    std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
    std::snprintf(g_szProducedAdPath, sizeof g_szProducedAdPath, "%s", voice.c_str());
    std::snprintf(g_szProducedAdText, sizeof g_szProducedAdText, "%s", kAdText);
    dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_ADD_PRODUCED_AD, 0);
    EXPECT_TRUE(Until([&] {
      return adPage->VoiceView() != nullptr && adPage->VoiceView()->count > 0 && g_pAnalyseDlg == nullptr;
    }));
    ClickRow(::GetDlgItem(adPage->m_hWnd, IDC_ADL_LIST), 0, false);
    EXPECT_TRUE(Until([&] { return adPage->ShownRecord() == 0 && adPage->VoiceView() != nullptr; }));
    return &dlg;
  }

  DWORD m_clock = GetTickCount();
  CClipPageBase* m_music = nullptr;
  CAdListDlg* m_ads = nullptr;
};

// The labels and status lines of every page, with a status text shown where the hub shows it.
TEST_F(MainWindowTextFitTest, EveryPageShowsItsLabelsWholeAndReadable) {
  COrvaneDlg* dlg = StartWithChosenClips();
  if (dlg == nullptr) GTEST_SKIP() << "sox or lame missing";
  ASSERT_FALSE(HasFailure());
  std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s", "字典信息下载完成");
  dlg->SendMessage(WM_PRIVATE_NOTIFY, PN_STATUS_TEXT, 1);
  for (int tab = 0; tab < dlg->Tabs().GetPageCount(); ++tab) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    dlg->Tabs().ShowPage(tab);
    Pump();
    ExpectNoMisfits(textfits::SeenMisfits(dlg->Tabs().GetPage(tab)->m_hWnd), "control");
    const std::string picture = "text-fit-main-tab" + std::to_string(tab) + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(dlg->m_hWnd, Artifact(picture.c_str()).c_str()));
  }
}

// The chosen row of each list reads like the others: the music list's and the produced list's.
TEST_F(MainWindowTextFitTest, TheChosenRowsReadOnTheirLists) {
  COrvaneDlg* dlg = StartWithChosenClips();
  if (dlg == nullptr) GTEST_SKIP() << "sox or lame missing";
  ASSERT_FALSE(HasFailure());
  const struct {
    int tab;
    HWND list;
  } lists[] = {{0, m_music->List().m_hWnd}, {1, ::GetDlgItem(m_ads->m_hWnd, IDC_ADL_LIST)}};
  for (const auto& l : lists) {
    SCOPED_TRACE("tab " + std::to_string(l.tab));
    dlg->Tabs().ShowPage(l.tab);
    Pump();
    const auto state = static_cast<UINT>(SendMessageA(l.list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK));
    ASSERT_EQ(state, INDEXTOSTATEIMAGEMASK(2)) << "the chosen row is checked";
    ExpectNoMisfits(textfits::SeenRowMisfits(l.list, 0), "column");
  }
}

// The produced advertisement's text under its waveform shows whole, past the waveform's end.
TEST_F(MainWindowTextFitTest, TheProducedAdTextShowsWholeUnderItsWaveform) {
  COrvaneDlg* dlg = StartWithChosenClips();
  if (dlg == nullptr) GTEST_SKIP() << "sox or lame missing";
  ASSERT_FALSE(HasFailure());
  dlg->Tabs().ShowPage(1);
  Pump();
  mydrawview* view = m_ads->VoiceView();
  ASSERT_NE(view, nullptr);
  RECT area;
  view->GetClientRect(&area);
  area.top = view->waveBottom;
  MapWindowPoints(view->m_hWnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
  const std::string text = view->trackText;
  ASSERT_EQ(text, kAdText);
  // Two blanks keep the mark where the text begins.
  const textfits::Seen seen = textfits::SeeText(
      view->m_hWnd, area, [&] { std::snprintf(view->trackText, sizeof view->trackText, "%s", "  "); },
      [&] { std::snprintf(view->trackText, sizeof view->trackText, "%s", text.c_str()); });
  const SIZE whole = textfits::WholeInk(static_cast<HFONT>(view->labelFont.m_hObject), text, 1, DT_SINGLELINE);
  const std::string why = textfits::Unseen(seen, whole);
  EXPECT_TRUE(why.empty()) << why;
  EXPECT_TRUE(PlatformSaveWindowPng(view->m_hWnd, Artifact("text-fit-produced-ad-wave.png").c_str()));
}

}  // namespace
}  // namespace apptest
