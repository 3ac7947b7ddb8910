// The close path: asked about while a job runs, and when it goes on it stops every worker and
// waits for it before it frees the dialogs, the voice and the key data, clearing each pointer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "pages/BgMusicPage.h"
#include "platform/display/TestInput.h"
#include "program/CloseRequest.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "skin/windows/SkinFrame.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_app/HubFixture.h"
#include "tests/support/WaitUntil.h"
#include "webdata/CatalogueRecords.h"

namespace apptest {
namespace {

bool Freed() {
  return !g_pNoticeDlg && !g_pAnalyseDlg && !g_pKeyPhraseRecords && !g_pAdCatalogue && !g_pTemplateAudio &&
         g_nTemplateAudioBytes == 0 && !g_hMainWnd;
}

TEST_F(HubTest, ClosingAsksOnlyWhileBusyAndAnswerNoChangesNothing) {
  struct Case {
    const char* name;
    BYTE busy;
    LPARAM request;
    int answer;
    bool asked;
    bool closes;
  } const cases[] = {
      {"idle", 0, CSkinFrame::kNotifyClose, IDNO, false, true},
      {"busy, answered no", 1, CSkinFrame::kNotifyClose, IDNO, true, false},
      {"busy, answered yes", 1, CSkinFrame::kNotifyClose, IDYES, true, true},
      {"busy, closed by a signal", 1, kCloseWithoutAsking, IDNO, false, true},
      {"the frame's menu button", 0, CSkinFrame::kNotifyMenu, IDYES, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COrvaneDlg& dlg = StartWithFakes();
    Notify(PN_ANALYSE_PROGRESS, 10);
    g_pTemplateAudio = static_cast<BYTE*>(std::malloc(64));
    g_nTemplateAudioBytes = 64;
    auto& ads = PageOf<FakeAdsPage>(PageRole::ProducedAds);
    AnswerBoxesWith(c.answer);
    const std::size_t boxes = Boxes().size();
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    Notify(PN_FRAME_COMMAND, c.request);
    otherJob.reset();
    EXPECT_EQ(Boxes().size(), boxes + (c.asked ? 1 : 0));
    if (c.asked) {
      EXPECT_EQ(Boxes().back().text, Gb("Ardento 还有音乐在播放或处理 是否停止退出(Y/N)"));
      EXPECT_EQ(Boxes().back().caption, "Ardento");
      EXPECT_EQ(Boxes().back().type & 0xF, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(dlg.IsTornDown(), c.closes);
    EXPECT_EQ(Freed(), c.closes);
    EXPECT_EQ(ads.closings, c.closes ? 1 : 0);
    EXPECT_EQ(dlg.IsWindowVisible() == FALSE, c.closes) << "the dialog ends with the close path";
    if (!c.closes) {
      EXPECT_TRUE(g_pNoticeDlg && g_pAnalyseDlg && g_pKeyPhraseRecords && g_pAdCatalogue && g_pTemplateAudio);
    }
    Stop();
  }
}

// A worker that reads the key data and reports to the main window until it is told to stop.
struct KeyDataReader {
  HWND window = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> sawFreedData{false};
  std::atomic<bool> ended{false};
  std::atomic<int> rounds{0};

  static UINT Run(LPVOID self) {
    auto* r = static_cast<KeyDataReader*>(self);
    while (!r->stop) {
      {
        std::lock_guard<std::mutex> lock(CatalogueMutex());
        if (!g_pKeyPhraseRecords || !g_pAdCatalogue) r->sawFreedData = true;
      }
      SendMessageA(r->window, WM_PRIVATE_NOTIFY, PN_STATUS_TEXT, 1);
      ++r->rounds;
      Sleep(1);
    }
    r->ended = true;
    return 0;
  }
};

TEST_F(HubTest, TheCloseWaitsForEveryWorkerBeforeItFrees) {
  COrvaneDlg& dlg = StartWithFakes();
  KeyDataReader reader;
  reader.window = dlg.m_hWnd;
  ASSERT_NE(ProgramWorkers().Start(&KeyDataReader::Run, &reader, THREAD_PRIORITY_NORMAL,
                                   WorkerStop{[&reader] { reader.stop = true; }, {}}),
            nullptr);
  // The worker waits in SendMessage for this thread: serve it until it has gone round a few times.
  ASSERT_TRUE(testwait::Until([&] { return reader.rounds >= 5; }, [&] { Pump(); }));
  Notify(PN_FRAME_COMMAND, CSkinFrame::kNotifyClose);
  EXPECT_TRUE(reader.ended);
  EXPECT_FALSE(reader.sawFreedData);
  EXPECT_TRUE(Freed());
  EXPECT_EQ(ProgramWorkers().Running(), 0);
}

// The catalogue synchronisation started at start-up is one of the workers the close path ends,
// even against a server that never answers.
TEST_F(HubTest, TheCloseBreaksOffASynchronisationThatHangs) {
  LoopbackServer silent([](const LoopbackRequest&) {
    LoopbackReply reply = LoopbackServer::Ok("");
    reply.stallBeforeMs = 120000;
    return reply;
  });
  Setting("广告制作参数访问路径", silent.Url("/mp3web/testjson/"));
  COrvaneDlg& dlg = StartWithFakes();
  testwait::Until([&] { return !silent.Requests().empty(); }, [&] { Pump(); });
  ASSERT_EQ(ProgramWorkers().Running(), 1);
  const auto before = std::chrono::steady_clock::now();
  Notify(PN_FRAME_COMMAND, CSkinFrame::kNotifyClose);
  EXPECT_TRUE(dlg.IsTornDown());
  EXPECT_EQ(ProgramWorkers().Running(), 0);
  // The server answers long after any time-out: the soonest the session's would have ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, SessionTimeOut()) << "not left to time out";
}

// The stand-in pages with the real music page.
std::vector<MainPageSlot> WithRealMusicPage() {
  std::vector<MainPageSlot> pages(std::begin(kFakePages), std::end(kFakePages));
  for (MainPageSlot& slot : pages) {
    if (slot.role == PageRole::Music) slot.make = &Make<CBgMusicPage>;
  }
  return pages;
}

// The names in a folder of the program folder.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A long music file dropped on the music page is being scanned when the program closes, by the
// close button answered yes or by a signal: the close stops the scan where it is instead of
// waiting for its end, and the clip leaves no row and no analysis file behind. The scan waits in
// its reports to this thread whenever the test does not serve them, so it is still at its start
// when the close comes.
TEST_F(HubTest, TheCloseStopsARunningMusicScanAndKeepsNothingOfIt) {
  constexpr int kMinutes = 30, kRate = 32000;
  const std::string music = File("long.mp3");
  if (!cliptest::MakeLongMp3(music, kMinutes, kRate, 1, "-b 32 --resample 32")) GTEST_SKIP() << "sox or lame missing";
  const std::int64_t wholePcm = std::int64_t{kMinutes} * 60 * kRate * 2;
  const struct {
    const char* name;
    LPARAM request;
  } cases[] = {{"the close button, answered yes", CSkinFrame::kNotifyClose},
               {"a signal", kCloseWithoutAsking}};
  const std::vector<MainPageSlot> pages = WithRealMusicPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrvaneDlg& dlg = StartWithFakes(pages);
    auto& page = PageOf<CBgMusicPage>(PageRole::Music);
    RECT r;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_PAGE_STATUS), &r);
    TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, {music});
    // The scan has written PCM into its cache: it runs.
    const std::string pcmdat = Folder() + "/pcmdat";
    int cache = -1;
    ASSERT_TRUE(testwait::Until(
        [&] {
          const std::vector<std::string> names = NamesIn(pcmdat);
          if (cache < 0 && names.size() == 1) cache = ::open((pcmdat + "/" + names[0]).c_str(), O_RDONLY | O_CLOEXEC);
          struct stat st {};
          return cache >= 0 && ::fstat(cache, &st) == 0 && st.st_size > 0;
        },
        [&] { Pump(); }));
    ASSERT_TRUE(page.IsScanning());
    AnswerBoxesWith(IDYES);
    Notify(PN_FRAME_COMMAND, c.request);
    EXPECT_TRUE(dlg.IsTornDown());
    EXPECT_EQ(ProgramWorkers().Running(), 0);
    // The cache, held open here, shows how far the scan went before it ended.
    struct stat st {};
    ASSERT_EQ(::fstat(cache, &st), 0);
    ::close(cache);
    EXPECT_LT(st.st_size, wholePcm / 10) << "the close waited for the scan to decode the whole file";
    EXPECT_EQ(st.st_nlink, 0u) << "the PCM cache was left";
    EXPECT_EQ(NamesIn(pcmdat), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(Folder() + "/dat"), std::vector<std::string>{});
    EXPECT_EQ(cliptest::ReadClipList(File(kMusicListFile)).size(), 0u) << "the clip was listed";
    Stop();
    EXPECT_EQ(cliptest::ReadClipList(File(kMusicListFile)).size(), 0u) << "the clip was listed";
    EXPECT_EQ(NamesIn(Folder() + "/dat"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace apptest
