// The clip pages' previews through the real output path. This program's wave output is SDL's disk
// driver, which writes what it plays into a file at a real device's pace, so a test reads back the
// bytes the page fed to its player: its own silence aside (the test clips are never silent), they
// must be exactly the clip's samples between the places the run went through.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "pages/BgMusicPage.h"
#include "pages/BgMusicPreview.h"
#include "pages/VoiceClipPage.h"
#include "pages/VoiceClipPreview.h"
#include "platform/display/TestInput.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/pages/ClipPageFixture.h"
#include "tests/pages/ClipTestFiles.h"

namespace cliptest {
namespace {

namespace fs = std::filesystem;

std::string OutputFile() {
  static const std::string path = "/tmp/orv-pages-output-" + std::to_string(getpid()) + ".raw";
  return path;
}

// Before anything starts the sound system.
const bool kDiskOutput = [] {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", OutputFile().c_str(), 1);
  return true;
}();

// What the last run played, its own silence left out.
std::vector<std::int16_t> Played() {
  std::ifstream in(OutputFile(), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return WithoutSilence(Samples(bytes));
}

std::vector<std::int16_t> Slice(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
  to = std::min(to, v.size());
  from = std::min(from, to);
  return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Where a WAV preview that starts at byte `from` of the samples stops: after the piece of 8192 bytes
// that reaches the start of the end block, or at the end of the samples.
std::size_t WavRunEnd(std::size_t from, std::size_t endBlockStart, std::size_t dataBytes) {
  std::size_t at = from;
  for (;;) {
    const std::size_t got = std::min<std::size_t>(8192, dataBytes - at);
    at += got;
    if (got < 8192 || at >= endBlockStart) return at;
  }
}

class ClipPreviewTest : public ClipPageFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDiskOutput);
    ClipPageFixture::SetUp();
    if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "no wave output";
  }
  void TearDown() override {
    ClipPageFixture::TearDown();
    std::remove(OutputFile().c_str());
  }
  // A clip added by drop, scanned and shown.
  void AddAndShow(const std::string& file) {
    DropOnPage({file});
    WaitScanned();
    DoubleClickRow(Rows() - 1);
    ASSERT_NE(View(), nullptr);
    ASSERT_GT(View()->count, 1);
  }
  bool WaitRunOver(ClipPreview& preview) {
    return WaitFor([&preview] { return !preview.IsRunning(); });
  }
  // Drags the slider's thumb to a share of its channel.
  void DragSliderTo(double share) {
    HWND slider = Item(IDC_CLIP_SLIDER);
    RECT thumb, channel;
    ::SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    ::SendMessageA(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    POINT to{channel.left + static_cast<int>((channel.right - channel.left) * share), from.y};
    ::ClientToScreen(slider, &from);
    ::ClientToScreen(slider, &to);
    TestInputMouseMove(from.x, from.y);
    TestInputMouseButton(from.x, from.y, 0, true);
    TestInputMouseMove(to.x, to.y);
    Pump();
    TestInputMouseButton(to.x, to.y, 0, false);
    Pump();
  }
};

TEST_F(ClipPreviewTest, WavClipsPlayTheirSamplesFromBehindTheHeaderWidenedWhenEightBit) {
  struct Case {
    int rate, channels, bits;
  };
  const Case cases[] = {{22050, 2, 16}, {8000, 1, 8}};
  CBgMusicPage& page = Open<CBgMusicPage>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Three seconds: a shorter run can be over before a busy machine has pumped the click.
    const std::size_t dataBytes = static_cast<std::size_t>(c.rate) * c.channels * c.bits / 8 * 3;
    const std::vector<std::uint8_t> samples = LoudSamples(c.bits, dataBytes);
    AddAndShow(WriteWav(File("tone" + std::to_string(c.bits) + ".wav"), c.rate, c.channels, c.bits, samples));
    ClearNotices();
    ClickItem(IDC_CLIP_PLAY);
    EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "暂停");
    ASSERT_TRUE(WaitRunOver(page.Player()));

    const std::size_t end = WavRunEnd(0, static_cast<std::size_t>(View()->srcOffsets[View()->count - 1]), dataBytes);
    std::vector<std::int16_t> expected;
    if (c.bits == 8) {
      for (std::size_t i = 0; i < end; ++i) expected.push_back(static_cast<std::int16_t>((samples[i] - 128) * 256));
    } else {
      expected = Slice(Samples(samples), 0, end / 2);
    }
    EXPECT_EQ(Played(), expected);
    EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "播放");
    EXPECT_EQ(Status(), "文件" + std::string(View()->trackPath) + "播放完成，请选择其他功能");
    EXPECT_EQ(Details(PN_RUN_ENDED), (std::vector<LPARAM>{9999999}));
    EXPECT_EQ(g_bBusy, 0);
  }
}

// WAV files in any chunk order, with pad bytes, or streamed with their sizes unset: the view holds
// their samples up to the last block (what the mix takes), and the preview plays them from the
// first sample on, nothing of their other chunks.
TEST_F(ClipPreviewTest, WavClipsOfEveryLayoutPlayTheirSamples) {
  const std::vector<WavForm> forms = WriteWavForms(Folder(), LoudSamples(16, 16000));
  ASSERT_EQ(forms.size(), 6u) << "sox missing";
  for (const WavForm& form : forms) {
    SCOPED_TRACE(form.name);
    // A list of this clip alone, so that its row is in sight.
    ClosePage();
    WriteClipList(File(kMusicListFile), {});
    CBgMusicPage& page = Open<CBgMusicPage>();
    AddAndShow(form.path);
    ASSERT_EQ(std::string(View()->trackPath), form.path);
    const std::size_t lastBlock = static_cast<std::size_t>(View()->srcOffsets[View()->count - 1]);
    EXPECT_EQ(View()->pcm.Get(), std::vector<std::uint8_t>(form.samples.begin(), form.samples.begin() + lastBlock));
    ClickItem(IDC_CLIP_PLAY);
    ASSERT_TRUE(WaitRunOver(page.Player()));
    const std::size_t end = WavRunEnd(0, lastBlock, form.samples.size());
    EXPECT_EQ(Played(), WithoutSilence(Slice(Samples(form.samples), 0, end / 2)));
  }
  EXPECT_TRUE(Boxes().empty());
}

// The music page with the run's side of its port in reach.
struct ProgressProbePage : CBgMusicPage {
  using CBgMusicPage::SetStatus;
  void HandProgress(const char* text) { ShowProgress(text); }
};

// The run's thread may be handing over a position text as the pause is clicked: once paused, the
// page keeps its pause text.
TEST_F(ClipPreviewTest, APositionTextArrivingAfterThePauseLeavesThePauseText) {
  ProgressProbePage& page = Open<ProgressProbePage>();
  struct Case {
    std::uint8_t paused;
    const char* shown;
  };
  const Case cases[] = {{1, "paused"}, {0, "position 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.paused));
    page.SetStatus("paused");
    page.Player().paused = c.paused;
    std::atomic<bool> handed{false};
    std::thread run([&] {
      page.HandProgress("position 2");
      handed = true;
    });
    ASSERT_TRUE(WaitFor([&] { return handed.load(); }));
    run.join();
    EXPECT_EQ(Status(), c.shown);
  }
  page.Player().paused = 0;
}

TEST_F(ClipPreviewTest, PauseResumeAndASeekPlayTheSamplesOfEachPlace) {
  // Four seconds of 22050 Hz stereo: 200 blocks of 1764 bytes.
  const std::size_t dataBytes = 22050 * 4 * 4;
  const std::vector<std::int16_t> data = Samples(LoudSamples(16, dataBytes));
  CBgMusicPage& page = Open<CBgMusicPage>();
  AddAndShow(WriteWav(File("long.wav"), 22050, 2, 16, LoudSamples(16, dataBytes)));
  DropOnPage({WriteWav(File("other.wav"), 8000, 1, 8, LoudSamples(8, 8000))});
  WaitScanned();
  mydrawview* shown = View();

  ClickItem(IDC_CLIP_PLAY);
  // The first piece is on its way once the slider has left the start.
  ASSERT_TRUE(WaitFor([this] { return ::SendMessageA(Item(IDC_CLIP_SLIDER), TBM_GETPOS, 0, 0) > 0; }));
  ClickItem(IDC_CLIP_PLAY);
  ASSERT_EQ(page.Player().paused, 1);
  EXPECT_EQ(Status(), "播放暂停文件 " + std::string(View()->trackPath));
  EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "播放");

  // While it plays, the page keeps its clip and its crop.
  DoubleClickRow(1);
  EXPECT_EQ(View(), shown);
  ClickItem(IDC_CLIP_CROP);
  EXPECT_FALSE(Checked(IDC_CLIP_CROP));

  DragSliderTo(0.6);
  const int slider = static_cast<int>(::SendMessageA(Item(IDC_CLIP_SLIDER), TBM_GETPOS, 0, 0));
  ASSERT_GT(slider, 0);
  const std::size_t seek = (static_cast<std::size_t>(slider) / 1764 + 1) * 1764;
  EXPECT_EQ(page.Player().seekRequest, seek);
  EXPECT_EQ(page.Player().playStartBlock, static_cast<int>(seek / 1764));
  EXPECT_EQ(page.Player().dragging, 0);

  ClickItem(IDC_CLIP_PLAY);
  EXPECT_EQ(page.Player().paused, 0);
  EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "暂停");
  ASSERT_TRUE(WaitRunOver(page.Player()));

  // What played before the pause, in whole pieces, then everything from the seek on.
  const std::vector<std::int16_t> played = Played();
  const std::vector<std::int16_t> tail = Slice(data, seek / 2, WavRunEnd(seek, 199 * 1764, dataBytes) / 2);
  ASSERT_GT(played.size(), tail.size());
  const std::size_t before = played.size() - tail.size();
  EXPECT_EQ(before % 4096, 0u) << "pieces of 8192 bytes";
  EXPECT_EQ(Slice(played, 0, before), Slice(data, 0, before));
  EXPECT_EQ(Slice(played, before, played.size()), tail);
}

TEST_F(ClipPreviewTest, Mp3ClipsPlayThroughTheDecoderOfTheirMpegVersion) {
  struct Case {
    const char* what;
    int rate, channels;
    const char* lame;
  };
  const Case cases[] = {{"MPEG-1 by the own decoder", 44100, 2, "-b 128"},
                        {"MPEG-2 by the decoder kit", 22050, 1, "-b 32 -m m"}};
  CBgMusicPage& page = Open<CBgMusicPage>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mp3 = File(std::to_string(c.rate) + ".mp3");
    if (!MakeMp3(mp3, 1.5, c.rate, c.channels, c.lame)) GTEST_SKIP() << "sox or lame missing";
    AddAndShow(mp3);
    // The scan decoded the clip into its cache with the same decoder.
    const std::vector<std::int16_t> cached = WithoutSilence(Samples(View()->pcm));
    ClickItem(IDC_CLIP_PLAY);
    ASSERT_TRUE(WaitRunOver(page.Player()));
    const std::vector<std::int16_t> played = Played();
    EXPECT_NEAR(static_cast<double>(played.size()), static_cast<double>(cached.size()), cached.size() * 0.05);
    const std::vector<std::int16_t> middle = Slice(cached, cached.size() / 4, cached.size() / 4 + 8000);
    EXPECT_NE(std::search(played.begin(), played.end(), middle.begin(), middle.end()), played.end())
        << "the decoded samples reach the output";
    EXPECT_EQ(View()->cursorShown, true);
  }
}

// The page's run, not the MP3 analysis, shows the box for a clip that is no MP3 any more.
TEST_F(ClipPreviewTest, AClipNoLongerAnMp3IsToldInABoxAndNotPlayed) {
  CBgMusicPage& page = Open<CBgMusicPage>();
  const std::string mp3 = File("replaced.mp3");
  if (!MakeMp3(mp3, 1.5, 44100, 2, "-b 128")) GTEST_SKIP() << "sox or lame missing";
  AddAndShow(mp3);
  // The same length without a frame sync.
  const std::string zeros(static_cast<std::size_t>(std::filesystem::file_size(mp3)), '\0');
  std::ofstream(mp3, std::ios::binary | std::ios::trunc)
      .write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  ClearBoxes();
  ClickItem(IDC_CLIP_PLAY);
  ASSERT_TRUE(WaitRunOver(page.Player()));
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "不是MP3类型文件");
  EXPECT_TRUE(Played().empty());
}

TEST_F(ClipPreviewTest, StopAndDeleteEndTheRunThatPlays) {
  CBgMusicPage& page = Open<CBgMusicPage>();
  AddAndShow(WriteWav(File("a.wav"), 22050, 2, 16, LoudSamples(16, 22050 * 4 * 3)));
  // Stop while paused ends the run.
  ClickItem(IDC_CLIP_PLAY);
  ASSERT_TRUE(WaitFor([&page] { return page.Player().IsPlaying(); }));
  ClickItem(IDC_CLIP_PLAY);
  ClickItem(IDC_CLIP_STOP);
  ASSERT_TRUE(WaitRunOver(page.Player()));
  EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "播放");
  EXPECT_EQ(Status(), "文件" + std::string(View()->trackPath) + "播放完成，请选择其他功能");

  // The shown clip deleted while it plays: the run ends before its tables go.
  ClickItem(IDC_CLIP_PLAY);
  ASSERT_TRUE(WaitFor([&page] { return page.Player().IsPlaying(); }));
  AnswerBoxesWith(IDYES);
  ClickItem(IDC_CLIP_DELETE);
  EXPECT_FALSE(page.Player().IsRunning());
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(View()->count, 0);
  EXPECT_EQ(g_bBusy, 0);
}

// What a run shows, for a run driven on the test's own thread.
class RecordingPreviewPort : public PreviewPort {
 public:
  void ShowStatus(const char* text) override { texts.emplace_back(text); }
  void SetSliderRange(int) override {}
  void SetSliderPos(int position) override { furthest = std::max(furthest, position); }
  void MoveCursor(int block) override { furthest = std::max(furthest, block); }
  void ShowPlaying(bool) override {}
  void EnableRunButtons(bool) override {}
  void SetBusy(bool) override {}
  void RunEnded() override {}

  std::vector<std::string> texts;
  int furthest = 0;  // the furthest cursor block or slider place shown
};

// A clip's file with 1764-byte blocks, read by both previews.
PreviewTrack StopTrack(const std::string& path, bool wav, std::size_t bytes) {
  PreviewTrack t;
  t.path = t.shownPath = path;
  t.wav = wav;
  t.wavDataBytes = static_cast<std::int64_t>(bytes);
  std::vector<std::int32_t> offsets;
  for (std::size_t at = 0; at + 1764 <= bytes; at += 1764) offsets.push_back(static_cast<std::int32_t>(at));
  t.srcOffsets = offsets;
  t.pcmOffsets = offsets;
  t.count = static_cast<int>(offsets.size());
  t.selEnd = t.count - 1;
  t.rate = 22050;
  t.channels = 2;
  t.seconds = 1;
  return t;
}

// The page raises the playing flag as it claims the run, before the run's thread starts: a stop
// pressed before that thread reaches its loop ends the run without a piece played.
TEST_F(ClipPreviewTest, AStopPressedAsThePreviewStartsHolds) {
  const std::size_t bytes = 22050 * 4;
  const std::vector<std::uint8_t> samples = LoudSamples(16, bytes);
  const std::string wav = WriteWav(File("stop.wav"), 22050, 2, 16, samples);
  const std::string mp3 = File("stop.mp3");
  if (!MakeMp3(mp3, 1.0, 22050, 2, "-b 64")) GTEST_SKIP() << "sox or lame missing";
  PreviewTrack voice = StopTrack(wav, false, bytes);
  voice.pcm = samples;
  voice.pcmBytes = static_cast<int>(bytes);
  struct Case {
    const char* what;
    bool music;
    PreviewTrack track;
  };
  const Case cases[] = {{"music WAV", true, StopTrack(wav, true, bytes)},
                        {"music MP3", true, StopTrack(mp3, false, static_cast<std::size_t>(fs::file_size(mp3)))},
                        {"voice", false, voice}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingPreviewPort port;
    BgMusicPreview music(port);
    VoiceClipPreview speech(port);
    ClipPreview& preview = c.music ? static_cast<ClipPreview&>(music) : speech;
    ASSERT_TRUE(c.music ? music.BeginRun() : speech.BeginRun());
    EXPECT_TRUE(preview.IsPlaying());
    preview.Stop();
    // The run's thread, late.
    EXPECT_EQ(c.music ? music.Run(c.track) : speech.Run(c.track), 0);
    preview.FinishRun();
    EXPECT_EQ(port.furthest, 0) << "a piece was played";
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_FALSE(preview.IsRunning());
  }
}

// The voice preview plays the view's PCM whole, in pieces of 8192 bytes; while the voice window is
// shown each piece passes through the voice adjustment (here it turns the samples over) first.
std::vector<int> g_pieces;
int TurnOver(short* pcm, int bytes, BYTE draw) {
  g_pieces.push_back(bytes);
  EXPECT_EQ(draw, 1);
  for (int i = 0; i < bytes / 2; ++i) pcm[i] = static_cast<short>(-pcm[i]);
  return bytes;
}

TEST_F(ClipPreviewTest, VoicePreviewPassesEachPieceThroughTheShownVoiceAdjustment) {
  const std::string mp3 = File("voice.mp3");
  if (!MakeMp3(mp3, 0.5, 22050, 1, "-b 32 -m m")) GTEST_SKIP() << "sox or lame missing";
  struct Case {
    int pcmBytes;
    BYTE shown;
    std::vector<int> pieces;
  };
  const std::vector<int> twelve(12, 8192);
  std::vector<int> hundredThousand = twelve;
  hundredThousand.push_back(1696);
  const Case cases[] = {{100000, 1, hundredThousand}, {16384, 1, {8192, 8192}}, {100000, 0, {}}};
  std::vector<TextClipRecord> records;
  std::vector<CraftedClip> clips;
  for (const Case& c : cases) {
    const int blocks = c.pcmBytes / 4000 + 1;
    std::vector<std::int32_t> offsets;
    for (int b = 0; b < blocks - 1; ++b) offsets.push_back(b * 4000);
    offsets.push_back(c.pcmBytes);
    const std::string own = File("voice" + std::to_string(records.size()) + ".mp3");
    fs::copy_file(mp3, own);
    clips.push_back(CraftMp3Clip(Folder(), "v" + std::to_string(records.size()), own, 22050, 1, offsets,
                                 LoudSamples(16, static_cast<std::size_t>(c.pcmBytes) + 4000)));
    TextClipRecord r{};
    r.clip = clips.back().record;
    records.push_back(r);
  }
  WriteTextClipList(File(kVoiceClipListFile), records);
  const BrevixApi saved = g_Brevix;
  g_Brevix.change = &TurnOver;
  CVoiceClipPage& page = Open<CVoiceClipPage>();
  ASSERT_EQ(Rows(), 3);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    DoubleClickRow(static_cast<int>(i));
    ASSERT_EQ(View()->pcmBytes, c.pcmBytes);
    g_pieces.clear();
    g_bVoiceAdjustShown = c.shown;
    ClickItem(IDC_CLIP_PLAY);
    ASSERT_TRUE(WaitRunOver(page.Player()));
    EXPECT_EQ(g_pieces, c.pieces);
    std::vector<std::int16_t> expected = Samples(clips[i].pcm);
    expected.resize(static_cast<std::size_t>(c.pcmBytes) / 2);
    if (c.shown) {
      for (std::int16_t& s : expected) s = static_cast<std::int16_t>(-s);
    }
    EXPECT_EQ(Played(), expected);
    EXPECT_EQ(Status(), "人声播放完成，请选择其他功能");
    EXPECT_EQ(TextOf(IDC_CLIP_PLAY), "播放");
    for (int id : {IDC_CLIP_PLAY, IDC_CLIP_ADD, IDC_CLIP_DELETE, IDC_CLIP_CROP, IDC_CLIP_START, IDC_CLIP_END,
                   IDC_CLIP_STOP}) {
      EXPECT_TRUE(::IsWindowEnabled(Item(id))) << id;
    }
  }
  g_Brevix = saved;
  g_bVoiceAdjustShown = 0;
}

}  // namespace
}  // namespace cliptest
