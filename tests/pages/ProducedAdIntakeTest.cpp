// Taking a produced advertisement in: real MP3 files made with LAME decoded by the worker into their
// peak index and PCM cache, the MP3 destroyed only once both are whole, and only inside the output
// folder.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "PagesTestSupport.h"
#include "clips/ClipTrack.h"
#include "clips/PcmCacheFile.h"
#include "pages/ProducedAdIntake.h"
#include "tests/platform/TempFolder.h"

namespace pagestest {
namespace {

namespace fs = std::filesystem;

// A fixed time that differs only by hour, passed to PrepareProducedAd so the test does not depend
// on the clock.
SYSTEMTIME At(int hour) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 14;
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = 5;
  t.wSecond = 7;
  return t;
}

// Each test gets its own TempFolder. The produced MP3s go in its "out" subfolder, which is the
// output folder the intake is given, while the dat and pcmdat folders checked below sit beside it.
class ProducedAdIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::create_directories(Out());
  }
  std::string Out() const { return folder / "out"; }

  TempFolder folder;
};

// GTEST_SKIP inside the loop ends the whole test, so a missing sox or lame skips both cases, not
// just the one being run.
TEST_F(ProducedAdIntakeTest, TheWorkerDecodesThenDestroysTheMp3AndAsksForTheNewest) {
  const struct {
    const char* name;
    int rate;
    int channels;
    const char* options;
  } cases[] = {
      {"mpeg1.mp3", 44100, 2, "-b 128"},
      {"mpeg2.mp3", 22050, 1, "-b 32"},  // the kit decodes every version alike
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mp3 = Out() + "/" + c.name;
    if (!MakeProducedMp3(mp3, c.rate, c.channels, 2.0, c.options)) GTEST_SKIP() << "sox or lame missing";
    TextClipRecord record{};
    Mp3FirstFrame coding;
    auto intake = std::make_unique<ProducedAdIntake>();
    // Preparing fills the record and the intake's scan: the peak index goes in dat and the PCM
    // cache in pcmdat, both under the same file name, and the scan's source is the MP3 itself.
    ASSERT_TRUE(PrepareProducedAd(mp3.c_str(), "广告文字", folder.path(), At(9), &record, &coding, intake.get()));
    EXPECT_EQ(record.clip.kind, kClipProduced);
    EXPECT_STREQ(record.clip.title, "");
    EXPECT_STREQ(record.text, "广告文字");
    EXPECT_EQ(record.clip.sampleRate, c.rate);
    EXPECT_EQ(intake->scan.decoderKind, 1);
    EXPECT_EQ(intake->scan.sourcePath, mp3);
    EXPECT_EQ(fs::path(record.clip.peakIndexPath).parent_path(), fs::path(folder / "dat"));
    EXPECT_EQ(fs::path(record.clip.pcmCachePath).parent_path(), fs::path(folder / "pcmdat"));
    EXPECT_EQ(fs::path(record.clip.peakIndexPath).filename(), fs::path(record.clip.pcmCachePath).filename());

    FakeMainWindow main;
    // What lies on the disk at each report.
    std::vector<bool> mp3There, indexWhole;
    // The handler runs while the worker waits on its report, so each entry shows the disk as it
    // was when that report was sent, before the worker went on.
    main.onNotice = [&](WPARAM, LPARAM) {
      mp3There.push_back(Exists(mp3));
      ClipTrack track;
      indexWhole.push_back(LoadClipTrack(record.clip, &track) && track.index.Count() > 0);
    };
    intake->reportWnd = main.hwnd();
    intake->outputFolder = Out();
    // release hands the intake to the worker thread, and the test does not touch it again.
    ASSERT_NE(AfxBeginThread(FastCheckThread55, intake.release()), nullptr);
    ASSERT_TRUE(FakeMainWindow::PumpUntil([&] { return main.notices.size() >= 3; }));
    // The expected trace is progress 10, then progress 11, then a request for the newest ad. The
    // MP3 still exists at both progress reports and is gone by the third, while the index loads
    // whole from the second report on.
    EXPECT_EQ(main.Codes(), (std::vector<WPARAM>{PN_ANALYSE_PROGRESS, PN_ANALYSE_PROGRESS, PN_SHOW_NEWEST_AD}));
    EXPECT_EQ(main.notices[0].detail, 10);
    EXPECT_EQ(main.notices[1].detail, 11);
    EXPECT_EQ(main.notices[2].detail, 11);
    EXPECT_EQ(mp3There, (std::vector<bool>{true, true, false})) << "gone once the files are whole";
    EXPECT_EQ(indexWhole, (std::vector<bool>{false, true, true}));

    ClipTrack track;
    ASSERT_TRUE(LoadClipTrack(record.clip, &track));
    EXPECT_GT(track.index.Count(), 10);
    EXPECT_EQ(track.pcm.size(), static_cast<std::size_t>(track.index.pcmOffsets.back()));
    // Two seconds of the tone are in the cache.
    const std::int64_t cache = PcmCacheFile::Size(record.clip.pcmCachePath);
    // The cache size divided by rate times channels times two bytes per 16-bit sample gives
    // seconds. For 44100 Hz stereo that is 176400 bytes a second, so about 352800 bytes for this
    // two-second tone.
    EXPECT_NEAR(static_cast<double>(cache) / (c.rate * c.channels * 2), 2.0, 0.1);
  }
}

TEST_F(ProducedAdIntakeTest, AnIncompleteCacheKeepsTheMp3AndAnnouncesNothing) {
  const std::string mp3 = Out() + "/voice.mp3";
  if (!MakeProducedMp3(mp3, 44100, 2, 1.0)) GTEST_SKIP() << "sox or lame missing";
  TextClipRecord record{};
  Mp3FirstFrame coding;
  auto intake = std::make_unique<ProducedAdIntake>();
  ASSERT_TRUE(PrepareProducedAd(mp3.c_str(), "", folder.path(), At(15), &record, &coding, intake.get()));
  // The cache cannot be written: a folder stands where its file would be.
  fs::remove(record.clip.pcmCachePath);
  fs::create_directory(record.clip.pcmCachePath);
  FakeMainWindow main;
  intake->reportWnd = main.hwnd();
  intake->outputFolder = Out();
  // The intake runs here on the test's thread. It still returns 0, yet sends only the two progress
  // reports and never the request for the newest ad.
  ASSERT_EQ(RunProducedAdIntake(*intake), 0);
  PlatformPumpMessages();
  EXPECT_EQ(main.Codes(), (std::vector<WPARAM>{PN_ANALYSE_PROGRESS, PN_ANALYSE_PROGRESS}));
  EXPECT_TRUE(Exists(mp3)) << "the only whole copy of the voice stays";
  EXPECT_FALSE(ClipFilesComplete(intake->scan));

  // An MP3 that is gone before the worker runs: -3, nothing sent.
  main.notices.clear();
  fs::remove(mp3);
  EXPECT_EQ(RunProducedAdIntake(*intake), -3);
  EXPECT_TRUE(main.notices.empty());
}

// Three inputs are each refused: 4000 bytes of text, a file of only four bytes, and a path that
// does not exist.
TEST_F(ProducedAdIntakeTest, RefusedFilesLeaveNoFilesBehind) {
  const std::string text = Out() + "/note.mp3";
  WriteBytes(text, std::vector<std::uint8_t>(4000, 'x'));
  const std::string tiny = Out() + "/tiny.mp3";
  WriteBytes(tiny, {0xFF, 0xFB, 0x90, 0x64});
  for (const std::string& path : {text, tiny, Out() + "/missing.mp3"}) {
    SCOPED_TRACE(path);
    TextClipRecord record{};
    Mp3FirstFrame coding;
    ProducedAdIntake intake;
    EXPECT_FALSE(PrepareProducedAd(path.c_str(), "", folder.path(), At(9), &record, &coding, &intake));
  }
  // This passes if dat was never made or is left empty.
  EXPECT_FALSE(fs::exists(folder / "dat") && !fs::is_empty(folder / "dat"));
}

TEST_F(ProducedAdIntakeTest, OnlyAFileInsideTheOutputFolderIsDestroyed) {
  fs::create_directories(Out() + "/sub");
  fs::create_directories(folder / "out2");
  WriteBytes(folder / "secret.mp3", {1, 2, 3});
  // A link inside the output folder pointing at a file outside it.
  fs::create_symlink(folder / "secret.mp3", Out() + "/link.mp3");
  const struct {
    std::string file;
    bool destroyed;
  } cases[] = {
      {Out() + "/a.mp3", true},
      {Out() + "/sub/b.mp3", true},
      {folder / "out2/c.mp3", false},          // a neighbour whose name begins like the folder's
      {Out() + "/../d.mp3", false},            // climbs out
      {Out() + "/link.mp3", false},            // a link is not the produced file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!fs::is_symlink(c.file)) WriteBytes(c.file, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(DestroyProducedMp3(c.file, Out()), c.destroyed);
    // symlink_status checks the link itself rather than its target, so a link that was kept counts
    // as existing.
    EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), !c.destroyed);
  }
  EXPECT_EQ(ReadBytes(folder / "secret.mp3").size(), 3u) << "the link's target is untouched";
  EXPECT_FALSE(DestroyProducedMp3(Out() + "/sub", Out())) << "a folder is no produced file";
  EXPECT_TRUE(fs::exists(Out() + "/sub"));
}

}  // namespace
}  // namespace pagestest
