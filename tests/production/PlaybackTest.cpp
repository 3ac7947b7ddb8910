/*
 * Tests playback of the composition through a fake BlockPlayer. Every block of the template and
 * clips is filled with one tag byte, so the first byte of each block the player receives shows
 * which block of which source played, and in what order. The fixture keeps the player's Shared
 * record, and the composition's factory wraps it in a new FakePlayer for each run. Tests read that
 * record after pumping, or under its mutex while a run is live. The cases cover clip ranges,
 * status and cursor reports, pause and stop issued from inside a played block, and runs refused
 * before they start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "common/PrivateNotify.h"
#include "production/model/AdVoiceComposition.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// The key word's clip is written scrambled with this key. The expected tags 101 and up show that
// playback unscrambles it.
const std::uint8_t kKey[4] = {0xA5, 0x3C, 0x0F, 0x71};

// Records what it is given: per block the first byte, the length and whether all bytes agree.
class FakePlayer : public BlockPlayer {
 public:
  struct Shared {
    std::mutex mutex;
    std::vector<int> blocks;  // first byte of each block, -1 for a block whose bytes differ
    std::vector<int> lengths;
    PcmFormat opened{0, 0};
    // These counters are atomic because the player increments them on the run's thread while the
    // test reads them.
    std::atomic<int> interrupts{0};
    std::atomic<int> closes{0};
    bool refuseOpen = false;

    // What each block played calls, with the number of blocks played so far; a test may change it
    // while a run plays.
    void OnPlay(std::function<void(int)> f) {
      std::lock_guard<std::mutex> hold(mutex);
      onPlay = std::move(f);
    }

   private:
    friend class FakePlayer;
    std::function<void(int)> onPlay;
  };
  explicit FakePlayer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // The format is recorded even when opening is refused, so a test can check what was requested.
  bool Open(PcmFormat format) override {
    shared_->opened = format;
    return !shared_->refuseOpen;
  }
  void Play(const std::uint8_t* data, int bytes, const CompositionSegment&) override {
    int played = 0;
    std::function<void(int)> onPlay;
    {
      std::lock_guard<std::mutex> hold(shared_->mutex);
      bool same = true;
      // A block whose bytes are all equal records its tag; a block of one byte always counts as
      // equal.
      for (int i = 1; i < bytes; ++i) same = same && data[i] == data[0];
      shared_->blocks.push_back(same ? data[0] : -1);
      shared_->lengths.push_back(bytes);
      played = static_cast<int>(shared_->blocks.size());
      onPlay = shared_->onPlay;
    }
    if (onPlay) onPlay(played);
  }
  void Interrupt() override { ++shared_->interrupts; }
  void Close() override { ++shared_->closes; }

 private:
  std::shared_ptr<Shared> shared_;
};

// Data of n blocks of `size` bytes, block i filled with base + i.
std::vector<std::uint8_t> TaggedData(int n, int size, int base) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < n; ++i) data.insert(data.end(), static_cast<std::size_t>(size), static_cast<std::uint8_t>(base + i));
  return data;
}

// "aaaa" KEY1 "bbbb" PHR1 "cccc": template blocks of 100 bytes tagged 0.., the key word's clip
// (scrambled) tagged 100.., the phrase's tagged 200...
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCatalogueState(dir.Path());
    std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "http://127.0.0.1:1/mp3web/mp3key/");
    // The template has 10 blocks tagged 0 to 9. KEY1's slot replaces blocks 2 and 3 and PHR1's
    // slot replaces 6 and 7, so blocks 4 and 5 and blocks 8 and 9 stay in the template.
    WriteTemplate(10, {Slot(2, 4, 2, 51, 4, 8, "KEY1"), Slot(6, 8, 3, 61, 12, 16, "PHR1")}, "aaaaKEY1bbbbPHR1cccc");
    WriteFile(dir.File("k.mp3key"), ClipFileBytes(MakeTables(6, 50, 1152), TaggedData(6, 50, 100), kKey));
    WriteFile(dir.File("p.mp3key"), ClipFileBytes(MakeTables(6, 40, 1152), TaggedData(6, 40, 200), nullptr));
    // The records are stored but only installed by Load, so each case can edit their ranges or
    // clip name first.
    records = {Record(11, 2, 51, "KEY1", "k.mp3key", 1, 4, 1), Record(11, 3, 61, "PHR1", "p.mp3key", 0, 5, 1)};
    composition.SetPlayerFactory([this] { return std::make_unique<FakePlayer>(player); });
  }

  void WriteTemplate(int blocks, std::vector<TemplateSlotRecord> slots, const std::string& text) {
    WriteFile(dir.File("t.tpl"),
              TemplateFileBytes(VoiceTemplate(MakeTables(blocks, 100, 1152), TaggedData(blocks, 100, 0), std::move(slots), 3)));
    // Resetting the count makes this template the only catalogue record, and `index` then refers
    // to it.
    g_nAdCatalogueCount = 0;
    index = AddCatalogueRecord("t.tpl", text);
  }

  void Load() {
    SetKeyPhraseRecords(records);
    ASSERT_EQ(composition.LoadAdVoiceTemplate(index), AdVoiceComposition::LoadResult::kLoaded);
    ASSERT_TRUE(port.PumpUntilIdle(composition));
  }

  std::vector<int> PlayAll() {
    EXPECT_EQ(composition.Play(), 0);
    EXPECT_TRUE(port.PumpUntilIdle(composition));
    return player->blocks;
  }

  ScratchFolder dir;
  NoticeRecorder notices;
  FakePort port;
  AdVoiceComposition composition{&port};
  std::shared_ptr<FakePlayer::Shared> player = std::make_shared<FakePlayer::Shared>();
  std::vector<KeyPhraseRecord> records;
  int index = 0;
};

// Each case edits the KEY1 record, reloads and plays. KEY1's range 1..4 plays clip blocks 101 to
// 103, and PHR1's 0..5 plays 200 to 204, so each range ends before its end block.
TEST_F(Playback, FeedsEveryUsedBlockInOrder) {
  struct Case {
    const char* what;
    int keyBegin, keyEnd;
    bool phraseMissing;
    std::vector<int> blocks;
    int keyFirst, keyEnd2;  // the key word's range afterwards
  } cases[] = {
      {"the clips' used ranges", 1, 4, false, {0, 1, 101, 102, 103, 4, 5, 200, 201, 202, 203, 204, 8, 9}, 1, 4},
      {"end before first: the whole clip but its last block", 5, 3, false,
       {0, 1, 100, 101, 102, 103, 104, 4, 5, 200, 201, 202, 203, 204, 8, 9}, 0, 5},
      {"an empty range", 0, 0, false, {0, 1, 4, 5, 200, 201, 202, 203, 204, 8, 9}, 0, 0},
      {"a missing clip plays nothing", 1, 4, true, {0, 1, 101, 102, 103, 4, 5, 8, 9}, 1, 4},
  };
  for (const Case& c : cases) {
    player->blocks.clear();
    records[0].begin = c.keyBegin;
    records[0].end = c.keyEnd;
    // Changing the first letter of the clip name to 'x' names a file that does not exist, so PHR1
    // plays nothing.
    records[1].clip[0] = c.phraseMissing ? 'x' : 'p';
    Load();
    EXPECT_EQ(PlayAll(), c.blocks) << c.what;
    // Segment 1 is KEY1, the one after the "aaaa" text. A range of 5..3 becomes 0..5, and an empty
    // 0..0 range is left as it is.
    EXPECT_EQ(composition.Segments()[1].firstBlock, c.keyFirst) << c.what;
    EXPECT_EQ(composition.Segments()[1].endBlock, c.keyEnd2) << c.what;
    EXPECT_EQ(player->opened.rate, 22050);
    EXPECT_EQ(player->opened.channels, 1);
    EXPECT_EQ(port.cursors.back(), 0) << c.what;  // back at the start
    EXPECT_EQ(port.playbackEnds, 1) << c.what;
    port.playbackEnds = 0;
  }
  EXPECT_EQ(player->lengths[0], 100);
  // The loop runs four times, and each run reports exactly one end notice.
  EXPECT_EQ(notices.Details(PN_RUN_ENDED).size(), 4u);
  EXPECT_FALSE(g_bBusy);
}

TEST_F(Playback, TheStatusLineShowsTheTimeEveryNineteenBlocks) {
  WriteTemplate(40, {}, "T");
  Load();
  PlayAll();
  const std::vector<std::string> want = {
      Gb("开始播放[T]"), Gb("正在播放广告声音文件 0.47秒/3秒"), Gb("正在播放广告声音文件 0.97秒/3秒"),
      Gb("[T]播放完成，请选择其他功能")};
  std::vector<std::string> shown(port.statuses.end() - 4, port.statuses.end());
  EXPECT_EQ(shown, want);
  // The cursor passed every block, then returned.
  ASSERT_EQ(port.cursors.size(), 41u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(port.cursors[static_cast<std::size_t>(i)], i);
}

TEST_F(Playback, PauseHoldsTheNextBlockAndStopEndsTheRun) {
  Load();
  std::mutex gate;
  // The test holds the gate, so the callback on the third block blocks inside Play until the gate
  // is released. `held` tells the test that the run has reached that point.
  gate.lock();
  std::atomic<bool> held{false};
  player->OnPlay([&](int played) {
    if (played != 3) return;
    held = true;
    std::lock_guard<std::mutex> wait(gate);
  });
  ASSERT_EQ(composition.Play(), 0);
  EXPECT_TRUE(composition.Running());
  EXPECT_TRUE(g_bBusy);
  // While a run is live, a second Play and any edit are refused.
  EXPECT_EQ(composition.Play(), -1);  // one run at a time
  EXPECT_EQ(composition.DeleteSegment(0), AdVoiceComposition::EditResult::kRefused);
  while (!held) std::this_thread::yield();
  composition.TogglePause();
  EXPECT_TRUE(composition.Paused());
  // The pause is set before the third block returns, so the next block must wait. For 200 ms the
  // count must stay at three.
  gate.unlock();
  // Nothing more is played while the pause holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  {
    std::lock_guard<std::mutex> hold(player->mutex);
    EXPECT_EQ(player->blocks.size(), 3u);
  }
  // After resuming, the sixth block calls Stop, so the run ends with exactly six blocks, one
  // interrupt or more and a single close.
  player->OnPlay([&](int played) {
    if (played == 6) composition.Stop();
  });
  composition.TogglePause();
  ASSERT_TRUE(port.PumpUntilIdle(composition));
  EXPECT_EQ(player->blocks, (std::vector<int>{0, 1, 101, 102, 103, 4}));
  EXPECT_GE(player->interrupts, 1);
  EXPECT_EQ(player->closes, 1);
  EXPECT_FALSE(composition.Running());
  EXPECT_FALSE(composition.Paused());
  EXPECT_EQ(port.playbackEnds, 1);
  EXPECT_EQ(port.cursors.back(), 0);
  EXPECT_FALSE(g_bBusy);
  EXPECT_EQ(composition.DeleteSegment(0), AdVoiceComposition::EditResult::kDone);
}

TEST_F(Playback, RunsThatCannotStart) {
  EXPECT_EQ(composition.Play(), -1);  // nothing loaded
  Load();
  player->refuseOpen = true;
  // A player that refuses to open plays nothing, but the run still ends normally with the finish
  // status and one end report.
  EXPECT_TRUE(PlayAll().empty());
  EXPECT_EQ(port.playbackEnds, 1);
  EXPECT_EQ(port.statuses.back(), Gb("[aaaaKEY1bbbbPHR1cccc]播放完成，请选择其他功能"));
  player->refuseOpen = false;
  // The template file has gone: refused with the status text.
  std::filesystem::remove(dir.File("t.tpl"));
  // Once the template file is gone, Play fails right away, and the status names the file.
  EXPECT_EQ(composition.Play(), -1);
  EXPECT_EQ(port.statuses.back(), Gb("打开文件") + dir.File("t.tpl") + Gb("失败"));
  // Another job of the program runs.
  WriteTemplate(10, {}, "T");
  Load();
  // The optional lets the job be released by reset before the test ends; while it is held, the
  // busy flag refuses Play.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  EXPECT_EQ(composition.Play(), -1);
  otherJob.reset();
}

}  // namespace
