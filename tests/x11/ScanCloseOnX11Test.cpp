// The real program on a 1024x768 X desktop, without a window manager and under openbox, closed
// while it scans a long music file the user added through "添加音乐" and the file dialog: by SIGTERM,
// and by its close button answered yes. The close stops the scan where it is instead of waiting
// for the whole file, and the program ends leaving no row and no analysis file of that music. The
// scan's progress window stays above the main window that it belongs to, also when the main window
// is clicked and while its close question is up. SIGTERM just after a scan has read its whole file
// ends the program without reading the music's decoded cache back first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "clips/ClipListFile.h"
#include "tests/pages/ClipTestFiles.h"

namespace {

using namespace x11desktop;

// From the main window's top-left corner: the music page's "添加音乐".
constexpr Spot kAddMusic{60, 438};
// From the file dialog's top-left corner: the second row of its list, the first file.
constexpr Spot kFirstFile{40, 76};
constexpr int kMinutes = 60, kRate = 32000;
// A music whose scan runs to its end at once, and whose cache takes seconds to read back.
constexpr int kReadBackMinutes = 5;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

template <typename Wm>
class ScanCloseOnX11 : public DesktopOnX11<Wm> {
 protected:
  // The music lies on a slow drive: its scan lasts long, however fast the machine.
  std::vector<std::string> Environment() const override {
    return {"LD_PRELOAD=" + PreloadList(ORV_SLOW_READ_SHIM), "ORV_SLOW_READ_SUFFIX=/long.mp3"};
  }
  void BeforeStart() override {
    made = cliptest::MakeLongMp3(this->scratch.cwd.File("long.mp3"), kMinutes, kRate, 1, "-b 32 --resample 32");
  }

  // The music added through the file dialog, whose first file it is: false when no dialog came.
  bool AddFirstFile(const XClient& main, const std::vector<unsigned long>& known) {
    this->Click(main, kMusicTabX, kTabRowY);
    EXPECT_TRUE(this->screen->SavePng(this->Settled(), this->Shot("scan-music-page")));
    this->ClickAt(main, kAddMusic);
    const XClient dialog = this->NewWindow(known, 200);
    if (dialog.window == 0) {
      ADD_FAILURE() << "no file dialog";
      return false;
    }
    EXPECT_TRUE(this->screen->SavePng(this->Settled(), this->Shot("scan-file-dialog")));
    // A double click on the file chooses it.
    this->ClickAt(dialog, kFirstFile);
    this->ClickAt(dialog, kFirstFile);
    EXPECT_TRUE(this->Gone(dialog.window)) << "the file dialog stayed";
    return true;
  }

  // The music added, until its scan has written PCM into its cache: the cache, opened, or -1.
  int StartScan(const XClient& main) {
    const std::vector<unsigned long> known = this->Known();
    if (!AddFirstFile(main, known)) return -1;
    // The analysis window shows while it is scanned.
    analysis = this->NewWindow(known, 200);
    EXPECT_NE(analysis.window, 0u) << "no analysis window";
    const std::string pcmdat = this->scratch.program.File("pcmdat");
    int cache = -1;
    const auto deadline = Clock::now() + testwait::kLimit;
    while (Clock::now() < deadline) {
      const std::vector<std::string> names = NamesIn(pcmdat);
      if (cache < 0 && names.size() == 1) cache = ::open((pcmdat + "/" + names[0]).c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (cache >= 0 && ::fstat(cache, &st) == 0 && st.st_size > 0) break;
      int status = 0;
      if (waitpid(this->child, &status, WNOHANG) == this->child) {
        this->child = -1;
        ADD_FAILURE() << "the program ended: " << HowEnded(status);
        return cache;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The screen as it is: it changes until the scan ends.
    EXPECT_TRUE(this->screen->SavePng(this->screen->Grab(), this->Shot("scan-running")));
    return cache;
  }

  // The program has ended by itself, with status 0: what became of the cache, held open till now.
  bool Ended(int cache, struct stat* st) {
    int status = 0;
    if (!WaitForEnd(this->child, status, testwait::kLimit)) {
      ADD_FAILURE() << "the program did not end";
      return false;
    }
    this->child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    const bool seen = ::fstat(cache, st) == 0;
    ::close(cache);
    return seen;
  }

  // The program has ended by itself, and nothing of the music stayed: the cache (held open) shows
  // that the scan ended early in the file.
  void ExpectEndedKeepingNothing(int cache) {
    struct stat st {};
    ASSERT_TRUE(Ended(cache, &st));
    const std::int64_t wholePcm = std::int64_t{kMinutes} * 60 * kRate * 2;
    EXPECT_LT(st.st_size, wholePcm / 2) << "the close waited for the scan to decode the whole file";
    EXPECT_EQ(st.st_nlink, 0u) << "the PCM cache was left";
    EXPECT_EQ(NamesIn(this->scratch.program.File("pcmdat")), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(this->scratch.program.File("dat")), std::vector<std::string>{});
    EXPECT_EQ(cliptest::ReadClipList(this->scratch.program.File(kMusicListFile)).size(), 0u) << "the music was listed";
  }

  bool made = false;
  XClient analysis;  // the scan's progress window
};

TYPED_TEST_SUITE(ScanCloseOnX11, WindowManagers, WmName);

TYPED_TEST(ScanCloseOnX11, SigtermDuringAScanEndsTheProgramAtOnce) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const int cache = this->StartScan(main);
  ASSERT_GE(cache, 0) << "no scan began";
  ASSERT_EQ(kill(this->child, SIGTERM), 0);
  this->ExpectEndedKeepingNothing(cache);
}

TYPED_TEST(ScanCloseOnX11, TheCloseButtonAnsweredYesDuringAScanEndsTheProgramAtOnce) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const int cache = this->StartScan(main);
  ASSERT_GE(cache, 0) << "no scan began";
  this->Click(main, main.rect.w - kCloseFromRight, kCloseY);
  const XClient box = this->Titled("Ardento", {main.window}, 60);
  ASSERT_NE(box.window, 0u) << "no question";
  // The screen is not waited on to settle: the scan moves its bar until it ends.
  EXPECT_TRUE(this->screen->SavePng(this->screen->Grab(), this->Shot("scan-close-question")));
  EXPECT_EQ(this->TopmostAt(box.rect.x + box.rect.w / 2, box.rect.y + box.rect.h / 2).window, box.window)
      << "the question is not on top; " << this->Stack();
  this->screen->Key("Return");
  this->ExpectEndedKeepingNothing(cache);
}

// A click on the main window's caption gives it the keyboard, and its close button brings the
// question; the progress window, owned by the main window, stays on top of it where it lies over
// it outside the question box, and the screen still shows it there as it did before the clicks.
TYPED_TEST(ScanCloseOnX11, TheProgressWindowStaysAboveTheMainWindowClickedDuringAScan) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const int cache = this->StartScan(main);
  ASSERT_GE(cache, 0) << "no scan began";
  const XClient progress = this->Find(this->analysis.window);
  ASSERT_NE(progress.window, 0u) << "the progress window went";
  // Its caption line: the file label and the bar below it change while the scan runs.
  const ScreenRect line{progress.rect.x + 4, progress.rect.y + 4, progress.rect.w - 8, 24};
  const std::vector<std::uint32_t> before = this->screen->Grab();
  this->Click(main, main.rect.w / 3, kCaptionHeight / 2);
  // Under a window manager the keyboard moves before the click reaches the program; a click sent
  // before then would move the caption's held release onto the close box: a drag.
  ASSERT_TRUE(testwait::Until([&] { return this->screen->PointerFree(); })) << "the click was not let through";
  EXPECT_TRUE(testwait::Until([&] { return this->screen->Focus() == main.window; })) << "the click gave no keyboard";
  this->Click(main, main.rect.w - kCloseFromRight, kCloseY);
  const XClient box = this->Titled("Ardento", {main.window, progress.window}, 60);
  ASSERT_NE(box.window, 0u) << "no question";
  const std::vector<std::uint32_t> now = this->screen->Grab();
  EXPECT_TRUE(this->screen->SavePng(now, this->Shot("scan-main-clicked")));
  EXPECT_EQ(this->TopmostAt(box.rect.x + box.rect.w / 2, box.rect.y + box.rect.h / 2).window, box.window)
      << "the question is not on top; " << this->Stack();
  // The corners of the progress window that lie over the main window and clear of the box.
  const auto inside = [](const ScreenRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
  };
  const ScreenRect& p = progress.rect;
  int corners = 0;
  for (const Spot at : {Spot{p.x + 8, p.y + 8}, Spot{p.x + p.w - 8, p.y + 8}, Spot{p.x + 8, p.y + p.h - 8},
                        Spot{p.x + p.w - 8, p.y + p.h - 8}}) {
    if (!inside(main.rect, at.x, at.y) || inside(box.rect, at.x, at.y)) continue;
    ++corners;
    EXPECT_EQ(this->TopmostAt(at.x, at.y).window, progress.window)
        << "the main window came over its progress window at (" << at.x << ", " << at.y << "); " << this->Stack();
  }
  EXPECT_GT(corners, 0) << "the box covers the progress window";
  EXPECT_LE(Differing(before, now, line, box.rect), line.w * line.h / 20)
      << "the progress window's caption line does not show as it did; " << Describe(line);
  this->screen->Key("Return");
  this->ExpectEndedKeepingNothing(cache);
}

// The analysis files lie on a slow drive that tells what was read from it: reading the decoded PCM
// of a five-minute music back lasts seconds, and the test sees whether the program did.
template <typename Wm>
class ReadBackCloseOnX11 : public ScanCloseOnX11<Wm> {
 protected:
  std::vector<std::string> Environment() const override {
    return {"LD_PRELOAD=" + PreloadList(ORV_SLOW_READ_SHIM), "ORV_SLOW_READ_SUFFIX=.dat",
            "ORV_SLOW_READ_LOG=" + ReadLog()};
  }
  void BeforeStart() override {
    this->made =
        cliptest::MakeLongMp3(this->scratch.cwd.File("long.mp3"), kReadBackMinutes, kRate, 1, "-b 32 --resample 32");
  }
  std::string ReadLog() const { return this->scratch.program.File("reads.log"); }

  // Bytes the program read from its PCM caches.
  std::int64_t CacheBytesRead() const {
    std::ifstream log(ReadLog());
    std::int64_t total = 0;
    for (std::string line; std::getline(log, line);) {
      std::istringstream fields(line);
      std::int64_t bytes = 0;
      fields >> bytes;
      if (line.find("/pcmdat/") != std::string::npos) total += bytes;
    }
    return total;
  }

  // The music's peak index, written whole at the scan's end, and the progress window gone (no new
  // window as wide as it; a tooltip may come and go): the scan has read its file and handed its
  // result to the page.
  bool ScanEnded(const std::vector<unsigned long>& known) {
    const std::string dat = this->scratch.program.File("dat");
    const std::vector<std::string> names = NamesIn(dat);
    std::error_code gone;
    if (names.size() != 1 || fs::file_size(dat + "/" + names[0], gone) <= 4 || gone) return false;
    for (const XClient& c : this->screen->Clients())
      if (c.rect.w >= 200 && std::find(known.begin(), known.end(), c.window) == known.end()) return false;
    return true;
  }
};

TYPED_TEST_SUITE(ReadBackCloseOnX11, WindowManagers, WmName);

TYPED_TEST(ReadBackCloseOnX11, SigtermJustAfterAScanHasReadItsFileDoesNotWaitForTheCacheToBeReadBack) {
  if (!this->made) GTEST_SKIP() << "sox or lame missing";
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const std::vector<unsigned long> known = this->Known();
  ASSERT_TRUE(this->AddFirstFile(main, known));
  ASSERT_TRUE(testwait::Until([&] { return this->ScanEnded(known); })) << "the scan did not end; " << this->Stack();
  // Held open: the close may remove the cache of a music it did not list.
  const std::string pcmdat = this->scratch.program.File("pcmdat");
  const std::vector<std::string> caches = NamesIn(pcmdat);
  ASSERT_EQ(caches.size(), 1u);
  const int cache = ::open((pcmdat + "/" + caches[0]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(cache, 0);
  ASSERT_EQ(kill(this->child, SIGTERM), 0);
  struct stat st {};
  ASSERT_TRUE(this->Ended(cache, &st));
  const std::int64_t wholePcm = std::int64_t{kReadBackMinutes} * 60 * kRate * 2;
  ASSERT_GE(st.st_size, wholePcm) << "the scan did not decode the whole file";
  EXPECT_LT(this->CacheBytesRead(), st.st_size / 2) << "the close waited for the cache to be read back";
}

}  // namespace
