// The produced-advertisement page driven headless through its window: the list file it loads, the
// intake of a real MP3 made with LAME, the refused intake of a full list, deleting the checked row,
// the refusals of "制作" and "刷新", the play button's faces and the zoom limits.
#include <filesystem>
#include <optional>

#include "AdListPageSupport.h"
#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "platform/base/Path.h"
#include "production/waveview/mydrawview.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/paint/SkinColor.h"
#include "tests/support/PumpTranslated.h"

namespace pagestest {
namespace {

namespace fs = std::filesystem;

// Six records of five kinds go in and three rows come out: the produced ads and the WAV clip stay,
// and the kClipMp3Cbr, kClipMp3Xing and kind-7 records are dropped. g_nTextClips follows the row
// count.
TEST_F(AdListPageTest, TheListFileKeepsProducedAdsAndWavClipsUpToAThousand) {
  std::vector<TextClipRecord> records = {
      Record("20261214 91502", kClipProduced, "欢迎光临"), Record("20261214 91503", kClipMp3Cbr, "dropped"),
      Record("wav20261214 91504", kClipWav, "ignored"), Record("20261214 91505", kClipMp3Xing, "dropped"),
      Record("20261214 91506", 7, "dropped"),       Record("20261215 101507", kClipProduced, "新品上市")};
  // Only the last record is given 44100 Hz and mode 1, so its rate, channel and coding cells
  // differ from the first row, which keeps Record's defaults of 22050 Hz and mode 3.
  records[5].clip.sampleRate = 44100;
  records[5].clip.mode = 1;
  WriteList(records);
  Open();
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(g_nTextClips, 3);
  // The WAV row's name gains ".wav" and its text cell is fixed, not the record's own text. Its
  // rate cell is 88200, against 32768 (32 × 1024) for the others. Each size cell is 1000 because
  // Record with no blocks gives 1000 + 0 × 100.
  const std::vector<std::vector<std::string>> expected = {
      {"0", "20261214 91502", "欢迎光临", "32768", "0", "单通道", "22050", "1000", "MPEG2音频编码", "",
       "第三层编码", "Ardento"},
      {"1", "wav20261214 91504.wav", "WAV 文件", "88200", "0", "双通道", "22050", "1000", "WAV PCM编码", "", "",
       ""},
      {"2", "20261215 101507", "新品上市", "32768", "0", "联合立体声", "44100", "1000", "MPEG1音频编码", "",
       "第三层编码", "Ardento"}};
  // Every cell of every kept row is compared, and the streamed row and column name the failing
  // cell.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < kAdColumnCount; ++column) {
      EXPECT_EQ(Cell(row, column), expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
          << row << "," << column;
    }
  }
  // The first eight columns are graded from the theme's list colours; the rest keep the list's.
  EXPECT_EQ(List().GetItemTextColor(1, 0), ColorBrighten(g_crThemeText, 170));
  EXPECT_EQ(List().GetItemBkColor(1, 7), ColorDarken(g_crThemeShade, 41));
}

// Each case expects at most 1000 rows, no more than the stated count, no more than the whole
// records present, and none for a negative count. For example, 4 records stating 2 give 2 rows,
// and 3 records stating 9 give 3 rows.
TEST_F(AdListPageTest, ALoadStopsAtAThousandAndAtTheLastWholeRecord) {
  const struct {
    const char* name;
    int records;
    int count;  // the count the file states
    int rows;
  } cases[] = {{"over the table", 1005, 1005, 1000}, {"count below the records", 4, 2, 2},
               {"count above the records", 3, 9, 3}, {"negative count", 3, -1, 0}};
  const TextClipRecord ad = Record("20261214 91502", kClipProduced, "ad");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The optional second argument replaces the count written in the file's first four bytes.
    WriteList(std::vector<TextClipRecord>(static_cast<std::size_t>(c.records), ad), c.count);
    Open();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(g_nTextClips, c.rows);
    // TearDown then SetUp give each case a fresh page, host window, globals and list file.
    TearDown();
    SetUp();
  }
}

// MakeProducedMp3 makes a real 3-second 44100 Hz stereo MP3. Without its tools the test is skipped
// rather than failed.
TEST_F(AdListPageTest, AProducedMp3IsTakenInDecodedAndBecomesTheVoice) {
  // The file name and the fixed clock in SetUp name the same moment. Either one yields the
  // "20261214 90507" names expected for the dat files below.
  const std::string mp3 = Out() + "/2026年12月14日09时05分07秒制作.mp3";
  if (!MakeProducedMp3(mp3, 44100, 2, 3.0)) GTEST_SKIP() << "sox or lame missing";
  WriteList({Record("20261213 80000", kClipProduced, "昨天的广告")});
  Open();
  // This holds whether the MP3 still exists as each notice reaches the main window, taken before
  // the hub's own answer runs.
  std::vector<bool> mp3There;
  // The wrapper keeps the hub handler from SetUp, so PN_SHOW_NEWEST_AD still makes the newest ad
  // the voice.
  auto hub = main.onNotice;
  main.onNotice = [&](WPARAM code, LPARAM detail) {
    mp3There.push_back(Exists(mp3));
    hub(code, detail);
  };
  // The keys are on "制作广告", from which the voice was made.
  const HWND make = ::GetDlgItem(Page().m_hWnd, IDC_ADL_MAKE);
  ::SetFocus(make);
  // AddProducedAd returns 1 for an accepted file and 0 for a refused one, as the full-list test
  // shows.
  ASSERT_EQ(Page().AddProducedAd(mp3.c_str()), 1);
  EXPECT_EQ(g_bBusy.Jobs(), 1) << "busy from the start of the intake";
  // Appended and saved at once, before its files exist.
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(1, 1), "2026年12月14日09时05分07秒制作");
  // The text cell comes from g_szProducedAdText set in SetUp, not from the MP3.
  EXPECT_EQ(Cell(1, 2), "欢迎光临本店");
  EXPECT_EQ(Cell(1, 3), std::to_string(128 * 1024));
  const auto bytes = static_cast<long>(ReadBytes(PathToNative(mp3.c_str())).size());
  EXPECT_EQ(Cell(1, 4), std::to_string(bytes * 8 / (128 * 1024))) << "kilobits of 1024 bits";
  EXPECT_EQ(Cell(1, 8), "MPEG1音频编码");
  EXPECT_EQ(Cell(1, 9), "CBR(固定速率编码)");
  EXPECT_EQ(Cell(1, 10), "第三层编码");
  // ReadList also checks that the file's length matches its stated count exactly.
  std::vector<TextClipRecord> saved = ReadList();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_STREQ(saved[1].clip.path, mp3.c_str());
  EXPECT_EQ(saved[1].clip.kind, kClipProduced);
  EXPECT_STREQ(saved[1].text, "欢迎光临本店");
  // The peak index and PCM cache go into the program folder's "dat" and "pcmdat" subfolders.
  EXPECT_EQ(fs::path(saved[1].clip.peakIndexPath), fs::path(Folder()) / "dat" / "20261214 90507.dat");
  EXPECT_EQ(fs::path(saved[1].clip.pcmCachePath), fs::path(Folder()) / "pcmdat" / "20261214 90507.dat");

  // The notices come from a worker, and PumpUntil keeps pumping messages until four have arrived.
  ASSERT_TRUE(FakeMainWindow::PumpUntil([&] { return main.notices.size() >= 4; }));
  EXPECT_EQ(main.Codes(),
            (std::vector<WPARAM>{PN_ANALYSE_PROGRESS, PN_ANALYSE_PROGRESS, PN_SHOW_NEWEST_AD, PN_MIX_SOURCE}));
  EXPECT_EQ(main.notices[0].detail, 10);
  EXPECT_EQ(main.notices[1].detail, 11);
  EXPECT_EQ(main.notices[3].detail, 20);
  EXPECT_EQ(mp3There, (std::vector<bool>{true, true, false, false})) << "removed once its files were whole";
  EXPECT_EQ(g_bBusy.Jobs(), 0);
  // The newest advertisement is the voice, from its two files.
  const mydrawview* view = Page().VoiceView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Page().ShownRecord(), 1);
  EXPECT_GT(view->count, 30) << "one block per decode call of the kit";
  EXPECT_EQ(view->selStart, 0);
  EXPECT_EQ(view->selEnd, view->count - 1);
  EXPECT_EQ(view->pcmBytes, view->pcmOffsets.back()) << "the PCM ends where the last block begins";
  // 176400 bytes a second is 44100 frames × 2 channels × 2 bytes, so the decoded PCM lasts about
  // the 3 seconds that were made.
  EXPECT_NEAR(view->pcmBytes / 176400.0, 3.0, 0.1);
  // Bytes per block are divided by two channels and by two bytes per sample.
  EXPECT_EQ(view->samplesPerBlock, (view->pcmOffsets[1] - view->pcmOffsets[0]) / 2 / 2);
  EXPECT_EQ(ReadList().size(), 2u);
  EXPECT_EQ(::GetFocus(), make) << "the intake, which ends when it ends, took the keys";
}

// With 999 records already listed, an intake counts as refused.
TEST_F(AdListPageTest, AFullListRefusesAProductionSilently) {
  const std::string mp3 = Out() + "/full.mp3";
  if (!MakeProducedMp3(mp3, 22050, 1, 1.0, "-b 32")) GTEST_SKIP() << "sox or lame missing";
  WriteList(std::vector<TextClipRecord>(999, Record("20261214 91502", kClipProduced, "ad")));
  Open();
  ASSERT_EQ(Rows(), 999);
  // This byte image of the list file shows later that the refused intake never rewrote it.
  const std::vector<std::uint8_t> before = ReadBytes(ListFile());
  EXPECT_EQ(Page().AddProducedAd(mp3.c_str()), 0);
  // The pump lets any posted work or notice happen before the checks.
  PlatformPumpMessages();
  EXPECT_EQ(Rows(), 999);
  EXPECT_EQ(g_nTextClips, 999);
  EXPECT_TRUE(ReadBytes(ListFile()) == before);
  EXPECT_TRUE(main.notices.empty()) << "no worker started";
  // `boxes` gathers every message box through the handler from SetUp; here none was shown.
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Exists(mp3));
}

// Each record has 30 blocks, so each has real files in "dat" and "pcmdat".
TEST_F(AdListPageTest, DeleteRemovesTheCheckedRowsRecordAndOnlyItsOwnFiles) {
  TextClipRecord stray = Record("20261214 91503", kClipProduced, "第二条", 30);
  // A list file may name files anywhere: those outside "dat" and "pcmdat" stay.
  const std::string outside = Folder() + "/keep.dat";
  WriteBytes(outside, {1, 2, 3});
  // Only the middle record's PCM cache path is pointed at the file outside the page's folders.
  std::snprintf(stray.clip.pcmCachePath, sizeof stray.clip.pcmCachePath, "%s", outside.c_str());
  const std::vector<TextClipRecord> records = {Record("20261214 91502", kClipProduced, "第一条", 30), stray,
                                               Record("20261214 91504", kClipProduced, "第三条", 30)};
  WriteList(records);
  Open();

  // With no row checked, the delete button only shows a message box.
  Click(IDC_ADL_DELETE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "没有选择删除制作的广告");
  EXPECT_EQ(boxes[0].caption, "制作的广告删除");

  // A selected row that is not checked: nothing.
  List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Click(IDC_ADL_DELETE);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Rows(), 3);

  ClickRow(1);  // checks and selects it, and makes it the voice
  EXPECT_EQ(Page().ShownRecord(), 1);
  // `answer` is what the message-box handler returns; IDNO declines the confirmation and keeps the
  // row.
  answer = IDNO;
  Click(IDC_ADL_DELETE);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "确认删除广告文字第二条的记录");
  EXPECT_EQ(boxes[1].caption, "广告制作记录删除");
  EXPECT_EQ(Rows(), 3);

  answer = IDYES;
  Click(IDC_ADL_DELETE);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(0, 2), "第一条");
  EXPECT_EQ(Cell(1, 2), "第三条");
  EXPECT_EQ(Cell(1, 0), "2") << "rows keep their numbers until the next load";
  // The deleted record's peak index in "dat" is gone.
  EXPECT_FALSE(Exists(stray.clip.peakIndexPath));
  EXPECT_TRUE(Exists(outside)) << "outside the page's folders";
  EXPECT_TRUE(Exists(records[0].clip.peakIndexPath));
  // Deleting the record that was shown clears the shown record to -1.
  EXPECT_EQ(Page().ShownRecord(), -1);
  EXPECT_EQ(Page().VoiceView()->count, 0) << "the view showed it and is cleared";
  const std::vector<TextClipRecord> saved = ReadList();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_STREQ(saved[1].text, "第三条");

  // The row numbered 2 is the table's record 1 now.
  ClickRow(1);
  EXPECT_EQ(Page().ShownRecord(), 1);
  EXPECT_STREQ(Page().VoiceView()->trackText, "第三条");
}

// A row selected by keys is only selected; Enter or Space on it makes it the voice as a click does,
// and a busy program refuses it as it refuses the click.
TEST_F(AdListPageTest, EnterOrSpaceOnASelectedRowMakesItTheVoiceAsAClickDoes) {
  // The records have 30, 40 and 50 blocks, so a view count of 30 + 10 × row tells which record is
  // shown.
  WriteList({Record("20261214 91502", kClipProduced, "第一条", 30),
             Record("20261214 91503", kClipProduced, "第二条", 40),
             Record("20261214 91504", kClipProduced, "第三条", 50)});
  Open();
  struct Case {
    const char* what;
    UINT key;
    int row;
    bool busy;
    int shown;  // the record shown afterwards
  };
  // The cases run in order on one page. The busy Enter case starts with record 0 shown by the
  // Space case, and its refusal leaves record 0 shown.
  const Case cases[] = {
      {"Enter", VK_RETURN, 1, false, 1},
      {"Space", VK_SPACE, 0, false, 0},
      {"Enter while a job runs", VK_RETURN, 2, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Page().ShownRecord();
    // Clearing here makes Codes report only this case's notices.
    main.notices.clear();
    testpump::SelectRowByKeys(List().m_hWnd, c.row);
    ASSERT_EQ(List().GetNextItem(-1, LVNI_SELECTED), c.row);
    EXPECT_EQ(Page().ShownRecord(), before) << "selecting is not choosing";
    // The BusyJob is held on g_bBusy only across the key press; reset ends it before the checks.
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    testpump::PressKey(c.key);
    otherJob.reset();
    EXPECT_EQ(Page().ShownRecord(), c.shown);
    EXPECT_EQ(main.Codes(), c.busy ? std::vector<WPARAM>{} : std::vector<WPARAM>{PN_MIX_SOURCE});
    // The row becomes checked only when the key is accepted.
    EXPECT_EQ(List().GetCheck(c.row) != FALSE, !c.busy);
    if (!c.busy) {
      EXPECT_EQ(Page().VoiceView()->count, 30 + 10 * c.row);
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(Page().m_hWnd, IDC_ADL_PLAY))
          << "the keys go on to the play button";
    }
  }
}

// Make opens the voice dialog only when nothing is busy and all three dictionary counts are
// nonzero. voiceDialogs counts calls of the runVoiceDialog service.
TEST_F(AdListPageTest, MakeIsRefusedWhileBusyOrWhileADictionaryIsEmpty) {
  Open();
  const struct {
    const char* name;
    BYTE busy;
    int artists, keys, phrases;
    int opened;
  } cases[] = {{"busy", 1, 1, 1, 1, 0},       {"no artists", 0, 0, 1, 1, 0}, {"no key words", 0, 1, 0, 1, 0},
               {"no phrases", 0, 1, 1, 0, 0}, {"ready", 0, 2, 3, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    voiceDialogs = 0;
    // The optional is destroyed at the end of each iteration, which releases the busy state before
    // the next case.
    std::optional<BusyJob> otherJob;
    if (c.busy) otherJob.emplace(g_bBusy);
    g_nArtistDictCount = c.artists;
    g_nKeyTypeDictCount = c.keys;
    g_nPhraseTypeDictCount = c.phrases;
    Click(IDC_ADL_MAKE);
    EXPECT_EQ(voiceDialogs, c.opened);
  }
}

// The services set up in SetUp read `synchronising` and bump `synchronisations`.
TEST_F(AdListPageTest, RefreshStartsASynchronisationOnlyWhenNoneRuns) {
  Open();
  Click(IDC_ADL_REFRESH);
  EXPECT_EQ(synchronisations, 1);
  synchronising = true;
  Click(IDC_ADL_REFRESH);
  Click(IDC_ADL_REFRESH);
  EXPECT_EQ(synchronisations, 1);
  synchronising = false;
  Click(IDC_ADL_REFRESH);
  EXPECT_EQ(synchronisations, 2);
}

TEST_F(AdListPageTest, PlayPausesAndResumesWithItsTextAndIcon) {
  // A minute of sound: the run must outlast the clicks and checks however loaded the machine is;
  // the test ends it itself.
  WriteList({Record("20261214 91502", kClipProduced, "播放的广告", 2400)});
  // Record gives 2400 × 576 / 22050 = 62 seconds.
  Open();
  // No row has been chosen yet, so play does nothing.
  Click(IDC_ADL_PLAY);
  EXPECT_FALSE(Page().IsPlaying()) << "no voice chosen yet";
  ClickRow(0);
  ASSERT_NE(Page().VoiceView(), nullptr);
  EXPECT_EQ(Text(IDC_ADL_PLAY), "播放");
  // GreenPixels repaints the button and counts the pixels of the play icon's green.
  EXPECT_GT(GreenPixels(IDC_ADL_PLAY), 20);

  Click(IDC_ADL_PLAY);
  EXPECT_TRUE(Page().IsPlaying()) << Text(IDC_PAGE_STATUS);
  EXPECT_EQ(Text(IDC_ADL_PLAY), "暂停");
  EXPECT_GT(AmberPixels(IDC_ADL_PLAY), 20);
  EXPECT_EQ(GreenPixels(IDC_ADL_PLAY), 0);
  // Clicking the row while playing leaves playback running.
  ClickRow(0);
  EXPECT_EQ(Page().IsPlaying(), true) << "a click in the list waits while the page plays";

  Click(IDC_ADL_PLAY);  // pause
  EXPECT_EQ(Text(IDC_ADL_PLAY), "播放");
  EXPECT_GT(GreenPixels(IDC_ADL_PLAY), 20);
  EXPECT_EQ(Text(IDC_PAGE_STATUS), "播放暂停广告制作 20261214 91502");
  // A paused run still counts as playing.
  EXPECT_TRUE(Page().IsPlaying());

  Click(IDC_ADL_PLAY);  // resume
  EXPECT_EQ(Text(IDC_ADL_PLAY), "暂停");
  EXPECT_GT(AmberPixels(IDC_ADL_PLAY), 20);

  // Stop ends the run asynchronously, so the test pumps until playback is over, then pumps once
  // more for the button's repaint.
  Click(IDC_ADL_STOP);
  ASSERT_TRUE(FakeMainWindow::PumpUntil([&] { return !Page().IsPlaying(); }));
  PlatformPumpMessages();
  EXPECT_EQ(Text(IDC_ADL_PLAY), "播放");
  EXPECT_GT(GreenPixels(IDC_ADL_PLAY), 20);
  EXPECT_EQ(Text(IDC_PAGE_STATUS), "制作的广告播放完成，请选择其他功能");
  EXPECT_EQ(g_bBusy.Jobs(), 0);
}

// The 10-block track stays at zoom 1 both ways. The 1200-block track stops zooming out at 2, while
// the 20000-block track reaches 16. Both longer tracks zoom in to 0.125.
TEST_F(AdListPageTest, ZoomStaysBetweenAnEighthAndSixteenBlocksPerPixel) {
  WriteList({Record("20261214 91502", kClipProduced, "long", 20000), Record("20261214 91503", kClipProduced, "short", 10),
             Record("20261214 91504", kClipProduced, "mid", 1200)});
  Open();
  const struct {
    int row;
    float mostOut;  // zoom out stops here
    float mostIn;
  } cases[] = {{0, 16.0f, 0.125f}, {1, 1.0f, 1.0f}, {2, 2.0f, 0.125f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ClickRow(c.row);
    mydrawview* view = Page().VoiceView();
    ASSERT_NE(view, nullptr);
    // The repaint gives the view its client width before the zoom limits are tested.
    Repaint();
    ASSERT_GT(view->clientWidth, 500);
    // Eight zoom-outs and twelve zoom-ins are more than enough to reach each limit.
    for (int i = 0; i < 8; ++i) Click(IDC_ADL_ZOOM_OUT);
    EXPECT_FLOAT_EQ(view->zoom, c.mostOut);
    for (int i = 0; i < 12; ++i) Click(IDC_ADL_ZOOM_IN);
    EXPECT_FLOAT_EQ(view->zoom, c.mostIn);
    CSize total = view->GetTotalSize();
    if (view->count > 10) {
      // The total width is count / zoom + 20. For example, 1200 blocks at zoom 0.125 give 9620. It
      // is checked only for tracks of more than ten blocks.
      EXPECT_EQ(total.cx, static_cast<int>(view->count / view->zoom + 20));
    }
  }
}

// What the window shows across the middle of a view.
std::vector<COLORREF> MiddleRow(CWnd& view) {
  // This samples every third pixel along the middle row of the view's client area.
  RECT r;
  view.GetClientRect(&r);
  HDC dc = ::GetDC(view.m_hWnd);
  std::vector<COLORREF> row;
  for (int x = 0; x < r.right; x += 3) row.push_back(::GetPixel(dc, x, r.bottom / 2));
  ::ReleaseDC(view.m_hWnd, dc);
  return row;
}

// Shown again by its tab, the page shows the chosen voice, not the placeholder it lies over.
TEST_F(AdListPageTest, TheChosenVoiceStaysInSightWhenThePageIsShownAgain) {
  WriteList({Record("20261214 91502", kClipProduced, "voice", 1200)});
  Open();
  ClickRow(0);
  ASSERT_NE(Page().VoiceView(), nullptr);
  Repaint();
  const std::vector<COLORREF> voice = MiddleRow(*Page().VoiceView());
  // A pump after hiding and after showing lets each change repaint before the pixels are compared.
  Page().ShowWindow(SW_HIDE);
  PlatformPumpMessages();
  Page().ShowWindow(SW_SHOW);
  PlatformPumpMessages();
  EXPECT_EQ(MiddleRow(*Page().VoiceView()), voice);
}

// A stand-in for Brevix: its window's state and the format it was last given.
struct FakeBrevix {
  // The hooks put into g_Brevix are static functions, so the state they share is static too.
  static inline BYTE shown = 0;
  static inline std::vector<BYTE> shows;
  static inline int rate = 0;
  static inline int channels = 0;
  static inline int inits = 0;
  static BYTE Status() { return shown; }
  static void SetDisp(BYTE show) {
    shows.push_back(show);
    // Only the value 1 shows the window; any other value hides it.
    shown = show == 1 ? 1 : 0;
  }
  static int Init(int r, int c, int) {
    rate = r;
    channels = c;
    ++inits;
    // Init records the rate and channel count, ignores its third argument and returns 0.
    return 0;
  }
  static int Rate() { return rate; }
  static int Channels() { return channels; }

  // This saves a copy of g_Brevix, and the destructor restores it.
  FakeBrevix() : saved(g_Brevix) {
    g_Brevix.get_dispstatus = Status;
    g_Brevix.setdisp = SetDisp;
    g_Brevix.init = Init;
    g_Brevix.get_sample = Rate;
    g_Brevix.get_ch = Channels;
  }
  ~FakeBrevix() { g_Brevix = saved; }
  BrevixApi saved;
};

// The button goes by the window's reported state. A hidden window is shown with SetDisp(1). A
// shown window with the flag set is hidden with 0. A shown window with the flag clear gets 1, and
// the flag is set to match.
TEST_F(AdListPageTest, TheVoiceAdjustButtonShowsAHiddenWindowWhateverTheFlagSays) {
  FakeBrevix brevix;
  Open();
  const struct {
    const char* name;
    BYTE shownBefore, flagBefore;
    std::vector<BYTE> calls;
    BYTE shownAfter, flagAfter;
  } cases[] = {
      {"hidden, flag clear", 0, 0, {1}, 1, 1},
      {"hidden, flag already set", 0, 1, {1}, 1, 1},
      {"shown, flag set", 1, 1, {0}, 0, 0},
      {"shown, flag clear: stays and the flag follows", 1, 0, {1}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBrevix::shown = c.shownBefore;
    FakeBrevix::shows.clear();
    // The flag is set apart from FakeBrevix::shown so the cases can disagree with it.
    g_bVoiceAdjustShown = c.flagBefore;
    Click(IDC_ADL_VOICE_ADJUST);
    EXPECT_EQ(FakeBrevix::shows, c.calls);
    EXPECT_EQ(FakeBrevix::shown, c.shownAfter);
    EXPECT_EQ(g_bVoiceAdjustShown, c.flagAfter);
  }
}

TEST_F(AdListPageTest, ASelectedVoiceRetunesTheVoiceAdjustmentOnlyForAnotherFormat) {
  FakeBrevix brevix;
  TextClipRecord stereo = Record("20261214 91503", kClipProduced, "stereo", 40);
  stereo.clip.channels = 2;
  WriteList({Record("20261214 91502", kClipProduced, "mono", 40), stereo,
             Record("20261214 91504", kClipProduced, "no index")});
  Open();
  // The preset format, 22050 Hz mono, matches Record's defaults, so the first row needs no Init.
  FakeBrevix::rate = 22050;
  FakeBrevix::channels = 1;
  FakeBrevix::inits = 0;
  main.notices.clear();
  ClickRow(0);
  EXPECT_EQ(FakeBrevix::inits, 0) << "the same format";
  ClickRow(1);
  EXPECT_EQ(FakeBrevix::inits, 1);
  EXPECT_EQ(FakeBrevix::channels, 2);
  EXPECT_EQ(main.Codes(), (std::vector<WPARAM>{PN_MIX_SOURCE, PN_MIX_SOURCE}));
  // A record without its peak index: an empty view, and the mix is not told.
  ClickRow(2);
  EXPECT_EQ(Page().VoiceView()->count, 0);
  // The third click added no notice.
  EXPECT_EQ(main.notices.size(), 2u);
  EXPECT_EQ(FakeBrevix::inits, 1);
}

TEST_F(AdListPageTest, DeletingTheAdvertisementThatPlaysStopsItFirst) {
  // Record gives 400 × 576 / 22050 = 10 seconds, enough to still be playing at the delete.
  WriteList({Record("20261214 91502", kClipProduced, "播放的广告", 400)});
  Open();
  ClickRow(0);
  Click(IDC_ADL_PLAY);
  ASSERT_TRUE(Page().IsPlaying());
  // The handler's default answer, IDYES, confirms the deletion of the checked row.
  Click(IDC_ADL_DELETE);
  EXPECT_FALSE(Page().IsPlaying());
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Page().VoiceView()->count, 0);
  EXPECT_TRUE(Page().VoiceView()->pcm.empty());
  EXPECT_EQ(g_bBusy.Jobs(), 0);
}

}  // namespace
}  // namespace pagestest
