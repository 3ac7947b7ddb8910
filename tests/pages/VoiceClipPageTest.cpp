// The voice clip page as a window of its own: its clips kept in its own table and list file, the
// voice adjustment prepared for each chosen clip's format, and its window shown and hidden by the
// effect button.
#include <cstring>
#include <filesystem>
#include <vector>

#include "clips/ClipListFile.h"
#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "pages/VoiceClipPage.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/pages/ClipPageFixture.h"
#include "tests/pages/ClipTestFiles.h"

namespace cliptest {
namespace {

namespace fs = std::filesystem;

// What the page asks of the voice adjustment library.
struct BrevixCalls {
  int sampleRate = 44100;
  int channels = 2;
  BYTE shown = 0;
  std::vector<std::vector<int>> inits;
  std::vector<int> setdisps;
};
BrevixCalls g_calls;

class VoiceClipPageTest : public ClipPageFixture {
 protected:
  void SetUp() override {
    ClipPageFixture::SetUp();
    m_saved = g_Brevix;
    g_calls = BrevixCalls{};
    g_Brevix.get_sample = [] { return g_calls.sampleRate; };
    g_Brevix.get_ch = [] { return g_calls.channels; };
    g_Brevix.init = [](int rate, int channels, int show) {
      g_calls.inits.push_back({rate, channels, show});
      g_calls.sampleRate = rate;
      g_calls.channels = channels;
      return 0;
    };
    g_Brevix.get_dispstatus = [] { return g_calls.shown; };
    g_Brevix.setdisp = [](BYTE show) {
      g_calls.setdisps.push_back(show);
      g_calls.shown = show == 1 ? 1 : 0;
    };
    g_bVoiceAdjustShown = 0;
  }
  void TearDown() override {
    ClipPageFixture::TearDown();
    g_Brevix = m_saved;
    g_bVoiceAdjustShown = 0;
  }

 private:
  BrevixApi m_saved;
};

TEST_F(VoiceClipPageTest, ClipsAreTheVoicePagesOwnAndChoosingOnePreparesTheVoiceAdjustment) {
  const std::string stereo = File("stereo.mp3");
  const std::string mono = File("mono.mp3");
  if (!MakeMp3(stereo, 1.0, 44100, 2, "-b 128") || !MakeMp3(mono, 1.0, 22050, 1, "-b 32 -m m")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  const std::string wav = WriteWav(File("voice.wav"), 8000, 1, 16, LoudSamples(16, 32000));
  // The table the other text pages share holds a produced advertisement.
  g_nTextClips = 1;
  std::strcpy(g_aTextClips[0].clip.path, "/elsewhere/produced.mp3");
  std::strcpy(g_aTextClips[0].text, "一段广告词");

  Open<CVoiceClipPage>();
  AddByDialog(stereo, "选择人声MP3文件");
  WaitScanned();
  for (const std::string& file : {mono, wav}) {
    DropOnPage({file});
    WaitScanned();
  }
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(0, 9), "CBR(固定速率编码)") << "the row shows the analysis, the record kind 6";
  EXPECT_EQ(g_nTextClips, 1);
  EXPECT_STREQ(g_aTextClips[0].clip.path, "/elsewhere/produced.mp3");
  const std::vector<TextClipRecord> saved = ReadTextClipList(File(kVoiceClipListFile));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(fs::file_size(File(kVoiceClipListFile)), 4 + 3 * sizeof(TextClipRecord));
  EXPECT_EQ(saved[0].clip.kind, kClipProduced);
  EXPECT_EQ(saved[2].clip.kind, kClipWav);
  for (const TextClipRecord& r : saved) EXPECT_EQ(r.text[0], '\0') << "a new record starts empty";

  struct Choice {
    int row;
    std::vector<std::vector<int>> inits;  // all calls so far
  };
  const Choice choices[] = {
      {0, {}},
      {1, {{22050, 1, 0}}},
      {1, {{22050, 1, 0}}},
      {2, {{22050, 1, 0}, {8000, 1, 0}}},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.row);
    ClearNotices();
    DoubleClickRow(c.row);
    ASSERT_NE(View(), nullptr);
    EXPECT_GT(View()->count, 0);
    EXPECT_GT(View()->pcmBytes, 0) << "WAV clips bring their samples too";
    EXPECT_EQ(g_calls.inits, c.inits);
    EXPECT_EQ(Details(PN_MIX_SOURCE), (std::vector<LPARAM>{20}));
    EXPECT_EQ(View()->GetDlgCtrlID(), IDC_VOICE_VIEW);
  }
  EXPECT_EQ(Status(), "选择MP3音频文件" + wav + " 作为人声音乐");

  // Crop editing says nothing on this page and ends with its own code.
  ClickItem(IDC_CLIP_CROP);
  EXPECT_TRUE(View()->selEditing);
  ClickItem(IDC_CLIP_CROP);
  EXPECT_EQ(Details(PN_MIX_SOURCE), (std::vector<LPARAM>{20, 42}));
  EXPECT_EQ(Status(), "选择MP3音频文件" + wav + " 作为人声音乐");
}

// A clip without two blocks in its peak index still tells the view how long a block is.
TEST_F(VoiceClipPageTest, BlockLengthComesFromTheRecordsFrameLengthUntilTheIndexGivesOne) {
  const std::string voice = File("voice.mp3");
  if (!MakeMp3(voice, 1.0, 22050, 1, "-b 32 -m m")) GTEST_SKIP() << "sox or lame missing";
  Open<CVoiceClipPage>();
  AddByDialog(voice, "选择人声MP3文件");
  WaitScanned();
  const std::vector<TextClipRecord> saved = ReadTextClipList(File(kVoiceClipListFile));
  ASSERT_EQ(saved.size(), 1u);
  const ClipRecord& record = saved[0].clip;
  ASSERT_GT(record.frameLength, 0);

  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  ASSERT_GT(View()->count, 1);
  EXPECT_EQ(View()->samplesPerBlock, (View()->pcmOffsets[1] - View()->pcmOffsets[0]) / 2 / record.channels);

  // The index is gone: the view stays empty but knows the block length from the record. The clip is
  // moved away meanwhile, so the index is not made again while the view is looked at.
  ASSERT_TRUE(fs::remove(record.peakIndexPath));
  fs::rename(voice, voice + ".away");
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(View()->count, 0);
  EXPECT_EQ(View()->samplesPerBlock, record.frameLength);
}

TEST_F(VoiceClipPageTest, EffectButtonShowsAHiddenWindowAndHidesOneItTookToBeShown) {
  Open<CVoiceClipPage>();
  struct Case {
    BYTE shown;   // the library's display status
    BYTE flag;    // g_bVoiceAdjustShown before the click
    int setdisp;  // the value passed, -1 none
    BYTE flagAfter;
  };
  const Case cases[] = {
      {0, 0, 1, 1},
      {0, 1, 1, 1},  // closed by its own caption button, the program still took it as shown
      {1, 1, 0, 0},
      {1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shown) << int(c.flag));
    g_calls.shown = c.shown;
    g_calls.setdisps.clear();
    g_bVoiceAdjustShown = c.flag;
    ClickItem(IDC_CLIP_EFFECT);
    EXPECT_EQ(g_calls.setdisps, (std::vector<int>{c.setdisp}));
    EXPECT_EQ(g_bVoiceAdjustShown, c.flagAfter);
  }
  // Without the library the flag still changes.
  g_Brevix.get_dispstatus = nullptr;
  g_Brevix.setdisp = nullptr;
  g_bVoiceAdjustShown = 0;
  ClickItem(IDC_CLIP_EFFECT);
  EXPECT_EQ(g_bVoiceAdjustShown, 1);
}

}  // namespace
}  // namespace cliptest
