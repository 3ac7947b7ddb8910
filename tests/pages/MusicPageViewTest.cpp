// The background-music page's waveform: a double click shows a scanned clip in a new view, crop
// editing moves its selection with the mouse and tells the main window, zoom follows its table,
// and a delete asks first and takes the record's own files with it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "pages/BgMusicPage.h"
#include "platform/display/TestInput.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/pages/ClipPageFixture.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/support/PumpTranslated.h"

namespace cliptest {
namespace {

namespace fs = std::filesystem;

// 8000 Hz mono: a block of 640 bytes is 1/25 second.
constexpr int kRate = 8000;
constexpr int kBlockBytes = 640;

class MusicPageViewTest : public ClipPageFixture {
 protected:
  void SetUp() override {
    ClipPageFixture::SetUp();
    m_mp3 = File("song.mp3");
    if (!MakeMp3(m_mp3, 1.0, 44100, 2, "-b 128")) GTEST_SKIP() << "sox or lame missing";
  }
  // A listed clip of `blocks` blocks with its index and cache, as an earlier run left it.
  // Each has an MP3 file of its own, since the page finds a row's record by its path.
  CraftedClip Crafted(const std::string& name, int blocks, int seconds) {
    const std::string mp3 = File(name + ".mp3");
    fs::copy_file(m_mp3, mp3, fs::copy_options::overwrite_existing);
    std::vector<std::int32_t> offsets;
    for (int b = 0; b < blocks; ++b) offsets.push_back(b * kBlockBytes);
    CraftedClip clip = CraftMp3Clip(Folder(), name, mp3, kRate, 1, offsets, LoudSamples(16, blocks * kBlockBytes));
    clip.record.kind = kClipMp3Cbr;
    clip.record.seconds = seconds;
    return clip;
  }
  void List(const std::vector<CraftedClip>& clips) {
    std::vector<ClipRecord> records;
    for (const CraftedClip& c : clips) records.push_back(c.record);
    WriteClipList(File(kMusicListFile), records);
  }
  // The view made `width` client pixels wide and painted, so that it measures itself.
  void ViewWidth(int width) {
    CRect r;
    View()->GetWindowRect(&r);
    Page().ScreenToClient(&r);
    View()->MoveWindow(r.left, r.top, width + 2, r.Height());
    View()->Invalidate();
    View()->UpdateWindow();
    Pump();
    ASSERT_EQ(View()->clientWidth, width);
  }
  std::string m_mp3;
};

TEST_F(MusicPageViewTest, DoubleClickShowsTheScannedClipAndTellsTheMainWindow) {
  const std::string wav = WriteWav(File("tone.wav"), 8000, 1, 8, LoudSamples(8, 16000));
  Open<CBgMusicPage>();
  for (const std::string& file : {m_mp3, wav}) {
    DropOnPage({file});
    WaitScanned();
  }
  ClearNotices();
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  EXPECT_GT(View()->count, 30);
  EXPECT_EQ(View()->selStart, 0);
  EXPECT_EQ(View()->selEnd, View()->count - 1);
  EXPECT_EQ(View()->pcmBytes, View()->pcmOffsets[View()->count - 1]) << "the cache up to the last block";
  EXPECT_EQ(Status(), "选择MP3音频文件" + m_mp3 + " 作为MP3背景音乐");
  EXPECT_EQ(Details(PN_MIX_SOURCE), (std::vector<LPARAM>{10}));
  EXPECT_TRUE(Page().List().GetCheck(0));

  // A WAV clip's view holds its samples too, widened to 16 bits, so the mix has music.
  DoubleClickRow(1);
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(View()->count, 100);
  EXPECT_EQ(View()->pcmOffsets[1], 320) << "offsets count 16-bit bytes";
  ASSERT_EQ(View()->pcmBytes, 99 * 320);
  const std::vector<std::uint8_t> samples = LoudSamples(8, 16000);
  const std::vector<std::int16_t> pcm = Samples(View()->pcm);
  for (int i : {0, 1, 5000, 99 * 160 - 1}) EXPECT_EQ(pcm[i], (samples[i] - 128) * 256) << i;
  EXPECT_FALSE(Page().List().GetCheck(0)) << "one checked row at a time";
  EXPECT_TRUE(Page().List().GetCheck(1));
}

// A row selected by keys is only selected; Enter or Space on it shows it as a double click does,
// and a busy program refuses it as it refuses the double click. The keys stay the page's.
TEST_F(MusicPageViewTest, EnterOrSpaceOnASelectedRowShowsItAsADoubleClickDoes) {
  List({Crafted("a", 40, 2), Crafted("b", 60, 3), Crafted("c", 80, 4)});
  Open<CBgMusicPage>();
  struct Case {
    const char* what;
    UINT key;
    int row;
    bool busy;
    int shownBlocks;  // the view's blocks afterwards; 0: no view
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, 1, false, 60},
      {"Space", VK_SPACE, 0, false, 40},
      {"Enter while a job runs", VK_RETURN, 2, true, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearNotices();
    const int before = View() ? View()->count : 0;
    testpump::SelectRowByKeys(Page().List().m_hWnd, c.row);
    ASSERT_EQ(Page().List().GetNextItem(-1, LVNI_SELECTED), c.row);
    EXPECT_EQ(View() ? View()->count : 0, before) << "selecting is not choosing";
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    testpump::PressKey(c.key);
    otherJob.reset();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->count, c.shownBlocks);
    EXPECT_EQ(Details(PN_MIX_SOURCE), c.busy ? std::vector<LPARAM>{} : std::vector<LPARAM>{10});
    EXPECT_EQ(Page().List().GetCheck(c.row) != FALSE, !c.busy);
    if (!c.busy) {
      EXPECT_EQ(Status(), "选择MP3音频文件" + File(std::string(1, static_cast<char>('a' + c.row)) + ".mp3") +
                              " 作为MP3背景音乐");
      EXPECT_EQ(::GetFocus(), Item(IDC_CLIP_PLAY)) << "the keys go on to the play button";
    }
    EXPECT_TRUE(::IsWindow(Page().m_hWnd));
  }
}

TEST_F(MusicPageViewTest, CropEditingMovesTheSelectionByMouse) {
  List({Crafted("a", 400, 16)});
  CBgMusicPage& page = Open<CBgMusicPage>();
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  ClearNotices();

  ClickItem(IDC_CLIP_CROP);
  ASSERT_TRUE(Checked(IDC_CLIP_CROP));
  EXPECT_TRUE(View()->selEditing);
  EXPECT_TRUE(View()->pickStart);
  EXPECT_EQ(Status(), "编辑有效，请使用鼠标选择开始/结束位置");

  // The start handle dragged from the left end to x 100.
  const int y = View()->waveBottom / 2;
  const POINT from = ViewPoint(1, y), to = ViewPoint(100, y);
  TestInputMouseMove(from.x, from.y);
  TestInputMouseButton(from.x, from.y, 0, true);
  TestInputMouseMove(to.x, to.y);
  TestInputMouseButton(to.x, to.y, 0, false);
  Pump();
  EXPECT_EQ(View()->selStart, 100);
  EXPECT_EQ(page.Player().playStartBlock, 100);
  EXPECT_EQ(Status(), "选择起点4秒 终点15");

  // "结束位置" makes a double click move the end.
  ClickItem(IDC_CLIP_END);
  EXPECT_FALSE(Checked(IDC_CLIP_START));
  EXPECT_TRUE(View()->pickEnd);
  EXPECT_FALSE(View()->pickStart);
  DoubleClickAt(ViewPoint(300, y));
  EXPECT_EQ(View()->selEnd, 300);
  EXPECT_EQ(Status(), "选择起点4秒 终点12");

  ClickItem(IDC_CLIP_CROP);
  EXPECT_FALSE(View()->selEditing);
  EXPECT_EQ(Status(), "编辑结束，可以播放检查");
  EXPECT_EQ(Details(PN_MIX_SOURCE), (std::vector<LPARAM>{11, 12, 41}));
}

TEST_F(MusicPageViewTest, CropEditingRefusesWhatCannotBeCropped) {
  List({Crafted("short", 400, 1), Crafted("one", 1, 20), Crafted("long", 400, 16)});
  Open<CBgMusicPage>();
  struct Case {
    const char* what;
    int row;  // -1: no clip shown
    bool busy;
  };
  const Case cases[] = {
      {"no clip shown", -1, false},
      {"a clip under two seconds", 0, false},
      {"a clip of one block", 1, false},
      {"while a job runs", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.row >= 0) DoubleClickRow(c.row);
    ClearNotices();
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    ClickItem(IDC_CLIP_CROP);
    otherJob.reset();
    EXPECT_FALSE(Checked(IDC_CLIP_CROP));
    if (View()) {
      EXPECT_FALSE(View()->selEditing);
    }
    EXPECT_TRUE(Notices().empty());
  }
}

TEST_F(MusicPageViewTest, ZoomFollowsItsTableAndNewHandlesComeIntoSight) {
  List({Crafted("long", 2000, 80), Crafted("tiny", 10, 2)});
  Open<CBgMusicPage>();
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  ViewWidth(500);
  struct Step {
    int button;
    float zoom;
    int scrollWidth;  // (count / zoom + 20)
  };
  const Step steps[] = {
      {IDC_CLIP_ZOOM_OUT, 2.0f, 1020},  {IDC_CLIP_ZOOM_OUT, 4.0f, 520},   {IDC_CLIP_ZOOM_OUT, 4.0f, 520},
      {IDC_CLIP_ZOOM_IN, 2.0f, 1020},   {IDC_CLIP_ZOOM_IN, 1.0f, 2020},   {IDC_CLIP_ZOOM_IN, 0.5f, 4020},
      {IDC_CLIP_ZOOM_IN, 0.25f, 8020},  {IDC_CLIP_ZOOM_IN, 0.125f, 16020}, {IDC_CLIP_ZOOM_IN, 0.125f, 16020},
  };
  for (const Step& s : steps) {
    ClickItem(s.button);
    EXPECT_FLOAT_EQ(View()->zoom, s.zoom);
    EXPECT_EQ(View()->GetTotalSize().cx, s.scrollWidth);
  }

  // A handle beyond the right edge brings itself into sight.
  ClickItem(IDC_CLIP_ZOOM_OUT);
  ClickItem(IDC_CLIP_ZOOM_OUT);
  ClickItem(IDC_CLIP_ZOOM_OUT);
  ASSERT_FLOAT_EQ(View()->zoom, 1.0f);
  ViewWidth(200);
  struct Jump {
    WPARAM code;
    int block;
    int scroll;
  };
  const Jump jumps[] = {{PN_VIEW_SEL_START, 150, 0}, {PN_VIEW_SEL_START, 300, 290}, {PN_VIEW_SEL_END, 300, 110}};
  for (const Jump& j : jumps) {
    View()->ScrollToPosition(CPoint(0, 0));
    Page().SendMessage(WM_PRIVATE_NOTIFY, j.code, j.block);
    Pump();
    EXPECT_EQ(View()->GetScrollPosition().x, j.scroll) << j.block;
  }

  // A clip of ten blocks is not zoomed.
  DoubleClickRow(1);
  for (int button : {IDC_CLIP_ZOOM_OUT, IDC_CLIP_ZOOM_IN}) {
    ClickItem(button);
    EXPECT_FLOAT_EQ(View()->zoom, 1.0f);
  }
}

// A list that the program folder brought from where it was before a move or a copy: its records
// name the analysis files there, which are now this folder's own.
TEST_F(MusicPageViewTest, AMovedFoldersClipShowsItsWaveformAndItsOwnFilesGoWithIt) {
  CraftedClip clip = Crafted("moved", 40, 3);
  const std::string index = clip.record.peakIndexPath, cache = clip.record.pcmCachePath;
  std::snprintf(clip.record.peakIndexPath, sizeof clip.record.peakIndexPath, "%s", "/where/it/was/dat/moved.dat");
  std::snprintf(clip.record.pcmCachePath, sizeof clip.record.pcmCachePath, "%s", "/where/it/was/pcmdat/moved.dat");
  List({clip});
  Open<CBgMusicPage>();
  ASSERT_EQ(Rows(), 1);
  ClearNotices();
  DoubleClickRow(0);
  ASSERT_NE(View(), nullptr);
  ASSERT_EQ(View()->count, 40) << "the waveform shows";
  ASSERT_EQ(View()->pcmBytes, clip.pcmOffsets.back()) << "the cached PCM is loaded";
  EXPECT_TRUE(std::equal(View()->pcm.begin(), View()->pcm.end(), clip.pcm.begin()));
  EXPECT_EQ(Details(PN_MIX_SOURCE), (std::vector<LPARAM>{10})) << "the mix takes it as its music";

  AnswerBoxesWith(IDYES);
  ClickItem(IDC_CLIP_DELETE);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(fs::exists(index));
  EXPECT_FALSE(fs::exists(cache));
}

TEST_F(MusicPageViewTest, DeleteAsksFirstAndTakesOnlyTheRecordsOwnFiles) {
  CraftedClip kept = Crafted("kept", 40, 3);
  CraftedClip gone = Crafted("gone", 40, 3);
  // A record whose cache path a foreign list file points elsewhere.
  CraftedClip foreign = Crafted("foreign", 40, 3);
  const std::string victim = File("victim.txt");
  std::ofstream(victim) << "keep me";
  std::strcpy(foreign.record.pcmCachePath, victim.c_str());
  List({kept, gone, foreign});
  Open<CBgMusicPage>();
  ASSERT_EQ(Rows(), 3);

  ClickItem(IDC_CLIP_DELETE);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "没有选择删除的MP3文件");
  EXPECT_EQ(Boxes()[0].caption, "MP3记录删除");

  DoubleClickRow(1);
  ASSERT_NE(View(), nullptr);
  AnswerBoxesWith(IDNO);
  ClickItem(IDC_CLIP_DELETE);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "确认删除MP3文件" + std::string(gone.record.path) + "记录");
  EXPECT_EQ(Boxes()[1].caption, "MP3文件记录删除");
  EXPECT_EQ(Boxes()[1].type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(Rows(), 3) << "No keeps the record";

  AnswerBoxesWith(IDYES);
  ClickItem(IDC_CLIP_DELETE);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(View()->count, 0) << "the shown clip is cleared";
  EXPECT_FALSE(fs::exists(gone.record.peakIndexPath));
  EXPECT_FALSE(fs::exists(gone.record.pcmCachePath));
  EXPECT_TRUE(fs::exists(gone.record.path)) << "the audio file stays";
  EXPECT_TRUE(fs::exists(kept.record.peakIndexPath));
  EXPECT_EQ(ReadClipList(File(kMusicListFile)).size(), 2u);
  EXPECT_EQ(Cell(1, 0), "2") << "the other rows keep their numbers";

  DoubleClickRow(1);
  ClickItem(IDC_CLIP_DELETE);
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(fs::exists(victim)) << "a file outside the clip folders is never deleted";
  EXPECT_TRUE(fs::exists(foreign.record.peakIndexPath));
}

}  // namespace
}  // namespace cliptest
