// A clip scan shows its file and its progress in the main window's analysis pop-up, also for a
// file longer than the bar can count.
#include "pages/ClipScanProgress.h"
#include "program/Globals.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "tests/pages/ClipPageFixture.h"

namespace cliptest {
namespace {

class ClipScanProgressTest : public ClipPageFixture {};

TEST_F(ClipScanProgressTest, ShowsTheFileAndMovesTheBarWhileThePopUpIsOpen) {
  CAnalyseProgressDlg dialog;
  ASSERT_TRUE(dialog.Create(CAnalyseProgressDlg::IDD, nullptr));
  g_pAnalyseDlg = &dialog;
  const HWND bar = dialog.Progress().m_hWnd;
  struct Case {
    std::int64_t total;
    std::int64_t done;
    int max;
    int pos;
  };
  const Case cases[] = {{1000, 250, 1000, 250}, {6'000'000'000, 3'000'000'000, 2'000'000'000, 1'000'000'000}};
  CClipScanProgress progress;
  for (const Case& c : cases) {
    progress.Start("/music/晨曲.mp3", c.total);
    progress.Advance(c.done);
    PBRANGE range{};
    ::SendMessageA(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iHigh, c.max);
    EXPECT_EQ(::SendMessageA(bar, PBM_GETPOS, 0, 0), c.pos);
    char text[256] = {};
    ::GetWindowTextA(dialog.FileLabel().m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "/music/晨曲.mp3");
  }
  // A scan that goes on after the pop-up closed reports to nobody.
  g_pAnalyseDlg = nullptr;
  progress.Start("/music/b.mp3", 10);
  progress.Advance(5);
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace cliptest
