// The speech page as a window of its own: its messages to the main window, the length gates of
// speaking and rendering, the number boxes, the clip list, a rendered clip shown and played,
// deleting, zooming and its picture.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "clips/ClipListFile.h"
#include "common/PrivateNotify.h"
#include "pages/TtsPage.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "platform/speech/SpeechVoice.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "skin/paint/SkinColor.h"
#include "tests/pages/PageTestSupport.h"

namespace pagestest {
namespace {

namespace fs = std::filesystem;

// Writes a 16-bit PCM WAV with a 44-byte header: the RIFF size is 36 plus the data bytes, the fmt
// chunk is 16 bytes with format 1. Example: 22050 Hz, one channel, 1 second gives 22050 frames,
// 44100 data bytes and a RIFF size of 44136. Each frame repeats the same sample on every channel.
// ASSERT_NE in this void function returns early when the file cannot be opened.
void WriteToneWav(const std::string& path, int rate, int channels, double seconds, double hz) {
  const auto frames = static_cast<std::uint32_t>(rate * seconds);
  const std::uint32_t bytes = frames * channels * 2;
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
  const auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  put32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(1);
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate * channels * 2));
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(bytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // Swelling and fading, so the waveform has a shape.
    const double envelope = 0.3 + 0.7 * std::sin(std::numbers::pi * i / frames);
    const auto s = static_cast<std::int16_t>(12000 * envelope * std::sin(2 * std::numbers::pi * hz * i / rate));
    for (int c = 0; c < channels; ++c) std::fwrite(&s, 2, 1, f);
  }
  std::fclose(f);
}

// The voice adjustment library's calls, as the page makes them.
struct FakeVoiceLibrary {
  static inline std::vector<std::vector<int>> inits;
  static inline int rate = 0, channels = 0;
  static inline BYTE shown = 0;
  static inline std::vector<int> setdisp;
  static int Init(int r, int c, int show) {
    inits.push_back({r, c, show});
    rate = r;
    channels = c;
    return 0;
  }
  static int Sample() { return rate; }
  static int Channels() { return channels; }
  static BYTE Status() { return shown; }
  static void SetDisp(BYTE show) {
    setdisp.push_back(show);
    shown = show == 1 ? 1 : 0;
  }
  // Clears the recorded calls and state before hooking in, so each test sees only its own calls;
  // Remove puts back a default-built table.
  static void Install() {
    inits.clear();
    setdisp.clear();
    rate = channels = 0;
    shown = 0;
    g_Brevix.init = &Init;
    g_Brevix.get_sample = &Sample;
    g_Brevix.get_ch = &Channels;
    g_Brevix.get_dispstatus = &Status;
    g_Brevix.setdisp = &SetDisp;
  }
  static void Remove() { g_Brevix = BrevixApi{}; }
};

class TtsPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    FakeVoiceLibrary::Install();
  }
  // The page is told the main window is closing before it is destroyed, as in Reopen, and the fake
  // library is unhooked before the base fixture tears down.
  void TearDown() override {
    if (m_page) {
      m_page->OnMainWindowClosing();
      m_page->DestroyWindow();
      m_page.reset();
    }
    FakeVoiceLibrary::Remove();
    PageTest::TearDown();
  }

  CTtsPage& Open() {
    // A 900 by 460 host that Reopen reuses for every later page.
    m_host = Host(900, 460);
    return Reopen();
  }
  // A new page on the same host, as after a restart of the program.
  CTtsPage& Reopen() {
    // The old page goes through the same closing call, and the new one reads the clip list file
    // afresh.
    if (m_page) {
      m_page->OnMainWindowClosing();
      m_page->DestroyWindow();
    }
    m_page = std::make_unique<CTtsPage>();
    EXPECT_TRUE(m_page->Create(CTtsPage::IDD, CWnd::FromHandle(m_host)));
    m_page->ShowWindow(SW_SHOW);
    Pump();
    return *m_page;
  }
  HWND Item(int id) const { return ::GetDlgItem(m_page->m_hWnd, id); }
  std::string ItemText(int id) const {
    // Large enough for texts past 2040 bytes, so the length test reads back what it set.
    char text[4200] = {};
    ::GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  int SliderPos(int id) const { return static_cast<int>(::SendMessageA(Item(id), TBM_GETPOS, 0, 0)); }
  CSkinListCtrl& List() { return *static_cast<CSkinListCtrl*>(CWnd::FromHandle(Item(IDC_TTS_CLIPS))); }

  // A list file of `count` records: MP3 rows, every third a WAV row.
  void WriteList(int count) {
    // Paths lie in the scratch folder; each record with i % 3 == 2 (clip2, clip5, ...) is a WAV
    // record, the rest produced MP3 records; all have 22050 Hz, 64, one channel, 3 seconds, size
    // 1000 + i and a text numbered by i.
    std::vector<TextClipRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      ClipRecord& c = records[i].clip;
      std::snprintf(c.path, sizeof c.path, "%s/clip%d.%s", Folder().c_str(), i, i % 3 == 2 ? "wav" : "mp3");
      c.kind = i % 3 == 2 ? kClipWav : kClipProduced;
      c.sampleRate = 22050;
      c.rateValue = 64;
      c.channels = 1;
      c.mode = 3;
      c.size = 1000 + i;
      c.seconds = 3;
      std::snprintf(records[i].text, sizeof records[i].text, "%s%d", Gb("欢迎光临").c_str(), i);
    }
    ASSERT_TRUE(SaveClipList(ClipListPath(kSpeechListFile).c_str(), records.data(), count));
  }

  HWND m_host = nullptr;
  std::unique_ptr<CTtsPage> m_page;
};

TEST_F(TtsPageTest, SpeakAndRenderTakeTextsOfOneTo2039Bytes) {
  Open();
  std::string heard;
  // Reads the page's text while the notice is being sent, so heard holds what the main window
  // would see at that moment.
  onNotice = [&](WPARAM code, LPARAM) {
    if (code == PN_SPEECH_COMMAND) heard = static_cast<const char*>(m_page->SpeechText());
  };
  // 1019 two-byte characters make 2038 bytes: one more ASCII byte gives 2039, which is taken;
  // another two-byte character gives 2040, which is refused, as is the empty text.
  const std::string chinese = Gb("八");  // two bytes
  struct Case {
    std::string text;
    bool taken;
  };
  std::string chinese2039;
  for (int i = 0; i < 1019; ++i) chinese2039 += chinese;
  const Case cases[] = {
      {"", false},
      {"a", true},
      {std::string(2039, 'a'), true},
      {std::string(2040, 'a'), false},
      {chinese2039 + "a", true},
      {chinese2039 + chinese, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    ::SetWindowTextA(Item(IDC_TTS_TEXT), c.text.c_str());
    ClearNotices();
    heard.clear();
    Click(Item(IDC_TTS_SPEAK));
    if (c.taken) {
      // Speak sends PN_SPEECH_COMMAND with detail 1 and a refused speak sends nothing; render
      // sends detail 4, and a refused render raises a box instead.
      EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_SPEECH_COMMAND, 1}}));
      EXPECT_EQ(heard, c.text) << "the main window reads the page's own text during the send";
    } else {
      EXPECT_TRUE(Notices().empty());
    }
    ClearNotices();
    const size_t boxes = Boxes().size();
    Click(Item(IDC_TTS_CONVERT));
    if (c.taken) {
      EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_SPEECH_COMMAND, 4}}));
      EXPECT_EQ(Boxes().size(), boxes);
    } else {
      EXPECT_TRUE(Notices().empty());
      ASSERT_EQ(Boxes().size(), boxes + 1);
      EXPECT_EQ(Boxes().back().text, Gb("TTS 文字转换声音的文字内容无或文字操作2040字节,无法输出声音"));
      EXPECT_EQ(Boxes().back().caption, Gb("TTS 文字转换声音"));
    }
  }
  // Rendering is refused while a job runs.
  ::SetWindowTextA(Item(IDC_TTS_TEXT), "a");
  // With g_bBusy held by a BusyJob, rendering even a one-byte text is refused, with a box of its
  // own.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  ClearNotices();
  Click(Item(IDC_TTS_CONVERT));
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(Boxes().back().text, Gb("TTS 文字转换声音检查目前有播放或转换任务，请先停止播放或转换任务"));
  otherJob.reset();
}

// What the user types reaches the speech text as program text, with a notice per change; pause
// and stop go to the main window as they are.
TEST_F(TtsPageTest, TypedTextAndTheSpeechButtons) {
  Open();
  // Typed key by key, so every keystroke that changes the text sends PN_SPEECH_TEXT_CHANGED with
  // detail 0.
  Type(Item(IDC_TTS_TEXT), Gb("新店开业 Grand opening 8折"));
  EXPECT_EQ(std::string(m_page->SpeechText()), Gb("新店开业 Grand opening 8折"));
  const std::vector<Notice> typed = Notices();
  ASSERT_FALSE(typed.empty());
  for (const Notice& n : typed) EXPECT_EQ(n, (Notice{PN_SPEECH_TEXT_CHANGED, 0}));
  ClearNotices();
  Click(Item(IDC_TTS_PAUSE));
  Click(Item(IDC_TTS_STOP));
  Click(Item(IDC_TTS_SPEAK));
  // Pause, stop and speak go out as details 2, 3 and 1, in click order.
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_SPEECH_COMMAND, 2}, {PN_SPEECH_COMMAND, 3}, {PN_SPEECH_COMMAND, 1}}));
}

TEST_F(TtsPageTest, NumberBoxesTakeValuesInTheirRangeAndPutBackOthers) {
  Open();
  struct Case {
    int box;
    int slider;
    const char* typed;
    const char* shown;
    int position;
    std::vector<Notice> sent;
  };
  // Each accepted value is sent as value plus 10: volume 30 as 40, rate -5 as 5, pitch -10 as 0. A
  // value out of range or not a number is put back to the slider's position; a lone "-" stays as
  // typed and sends nothing.
  const Case cases[] = {
      {IDC_TTS_VOLUME_BOX, IDC_TTS_VOLUME, "150", "50", 50, {}},
      {IDC_TTS_VOLUME_BOX, IDC_TTS_VOLUME, "30", "30", 30, {{PN_SPEECH_VOLUME, 40}}},
      {IDC_TTS_VOLUME_BOX, IDC_TTS_VOLUME, "abc", "30", 30, {}},
      {IDC_TTS_RATE_BOX, IDC_TTS_RATE, "-5", "-5", -5, {{PN_SPEECH_RATE, 5}}},
      {IDC_TTS_RATE_BOX, IDC_TTS_RATE, "-", "-", -5, {}},  // on the way to a number
      {IDC_TTS_RATE_BOX, IDC_TTS_RATE, "-11", "-5", -5, {}},
      {IDC_TTS_PITCH_BOX, IDC_TTS_PITCH, "11", "0", 0, {}},
      {IDC_TTS_PITCH_BOX, IDC_TTS_PITCH, "-10", "-10", -10, {{PN_SPEECH_PITCH, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearNotices();
    ::SetWindowTextA(Item(c.box), c.typed);
    // Lets the box's change notification and any putting back happen before the box and slider are
    // read.
    Pump();
    EXPECT_EQ(ItemText(c.box), c.shown);
    EXPECT_EQ(SliderPos(c.slider), c.position);
    EXPECT_EQ(Notices(), c.sent);
  }
  // Typed key by key, every number on the way is a value of its own.
  ClearNotices();
  Type(Item(IDC_TTS_VOLUME_BOX), "75");
  EXPECT_EQ(SliderPos(IDC_TTS_VOLUME), 75);
  // "7" and then "75" are each taken: 7 + 10 = 17 and 75 + 10 = 85.
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_SPEECH_VOLUME, 17}, {PN_SPEECH_VOLUME, 85}}));
  EXPECT_EQ(m_page->ParameterValue(0), 75);
}

// Moving a slider from the keyboard drags it: each step is sent as the value plus 10, and its
// number box follows.
TEST_F(TtsPageTest, DraggingASliderSendsItsValue) {
  Open();
  ::SetWindowTextA(Item(IDC_TTS_RATE_BOX), "-2");
  // The click gives the slider focus, so the arrow keys below move it.
  Click(Item(IDC_TTS_RATE));
  const int start = SliderPos(IDC_TTS_RATE);
  ClearNotices();
  while (SliderPos(IDC_TTS_RATE) > -5) Key(VK_LEFT);
  EXPECT_EQ(ItemText(IDC_TTS_RATE_BOX), "-5");
  const std::vector<Notice> sent = Notices();
  ASSERT_FALSE(sent.empty()) << "from " << start;
  // The last step reaches -5, sent as -5 + 10 = 5.
  EXPECT_EQ(sent.back(), (Notice{PN_SPEECH_RATE, 5}));
  for (const Notice& n : sent) EXPECT_EQ(n.code, static_cast<WPARAM>(PN_SPEECH_RATE));
}

TEST_F(TtsPageTest, TheVoiceBoxListsTheInstalledVoices) {
  Open();
  const std::vector<SpeechVoiceInfo> voices = SpeechListVoices();
  const int count = static_cast<int>(::SendMessageA(Item(IDC_TTS_VOICES), CB_GETCOUNT, 0, 0));
  ASSERT_EQ(count, static_cast<int>(voices.size()));
  // With fewer than two voices there is no second entry to choose, so the rest is skipped.
  if (count < 2) GTEST_SKIP() << "fewer than two voices installed";
  for (int i = 0; i < count; ++i) {
    char name[256] = {};
    ::SendMessageA(Item(IDC_TTS_VOICES), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    EXPECT_EQ(std::string(name), voices[i].name);
  }
  ClearNotices();
  Click(Item(IDC_TTS_VOICES));
  // Down then Return chooses the second voice, sent as PN_SPEECH_VOICE with detail 1.
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_SPEECH_VOICE, 1}}));
}

// The list file's first 1000 records are listed; the files they name stay on the disk.
TEST_F(TtsPageTest, ListsTheFirstThousandRecordsAndKeepsTheirFiles) {
  // 1200 records are written but only the first 1000 are listed; clip2.wav is made a real file so
  // its survival can be checked.
  WriteList(1200);
  const std::string source = Folder() + "/clip2.wav";
  WriteToneWav(source, 22050, 1, 0.2, 440);
  Open();
  ASSERT_EQ(m_page->Clips().Count(), 1000);
  CSkinListCtrl& list = List();
  ASSERT_EQ(list.GetItemCount(), 1000);
  EXPECT_TRUE(fs::exists(source)) << "a listed file is the user's";
  struct Cell {
    int row, column;
    const char* text;
  };
  // Row 2 is a WAV record: its text column shows a WAV label in place of the record text, and its
  // column 9 is empty.
  const Cell cells[] = {
      {0, 0, "0"},           {0, 1, "clip0.mp3"},       {0, 2, "欢迎光临0"},     {0, 3, "64"},
      {0, 4, "3"},           {0, 5, "单通道"},           {0, 6, "22050"},        {0, 7, "1000"},
      {0, 8, "MPEG2音频编码"}, {0, 9, "CBR(固定速率编码)"}, {0, 10, "第三层编码"},   {2, 2, "WAV 文件"},
      {2, 5, "单通道"},        {2, 8, "WAV PCM编码"},      {2, 9, ""},             {999, 0, "999"},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(std::string(list.GetItemText(c.row, c.column)), Gb(c.text)) << c.row << "," << c.column;
  }
  EXPECT_EQ(std::string(list.GetItemText(2, 12)), source);
  // Colors are graded by column: column 0 text is brightened by 170 and its background darkened by
  // 181, column 7 by 30 and 41.
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(list.GetItemTextColor(0, column), ColorBrighten(g_crThemeText, (8 - column) * 20 + 10)) << column;
    EXPECT_EQ(list.GetItemBkColor(0, column), ColorDarken(g_crThemeShade, (8 - column) * 20 + 21)) << column;
  }
}

// A clip the main window rendered is listed, shown, offered to the mix and played; the voice
// library is set up again only when the clip's format differs.
TEST_F(TtsPageTest, ARenderedClipIsListedShownAndPlayed) {
  Open();
  const std::string wide = Folder() + "/wide.wav";
  const std::string narrow = Folder() + "/narrow.wav";
  WriteToneWav(wide, 44100, 2, 1.0, 330);
  // The narrow clip outlasts any wait of a test: its feed cannot end while the buttons are pressed.
  WriteToneWav(narrow, 22050, 1, 60.0, 440);
  ::SetWindowTextA(Item(IDC_TTS_TEXT), Gb("新店开业，全场八折").c_str());
  ClearNotices();
  // Each clip taken sets the library up for its format with a show flag of 0 and sends
  // PN_MIX_SOURCE with detail 20; the second clip's record carries the text in the text box.
  m_page->TakeSpeechClip(wide.c_str());
  m_page->TakeSpeechClip(narrow.c_str());
  Pump();
  ASSERT_EQ(m_page->Clips().Count(), 2);
  EXPECT_EQ(std::string(m_page->Clips().At(1).text), Gb("新店开业，全场八折"));
  EXPECT_EQ(FakeVoiceLibrary::inits, (std::vector<std::vector<int>>{{44100, 2, 0}, {22050, 1, 0}}));
  EXPECT_EQ(Notices(), (std::vector<Notice>{{PN_MIX_SOURCE, 20}, {PN_MIX_SOURCE, 20}}));
  mydrawview* view = m_page->View();
  ASSERT_NE(view, nullptr);
  // The view shows the last clip taken: 60 seconds at 50 blocks a second make 3000 blocks, all
  // selected up to 2999, and more PCM than one second of 22050 Hz 16-bit stereo (88200 bytes).
  EXPECT_EQ(view->count, 3000);
  EXPECT_EQ(view->selEnd, 2999);
  EXPECT_GT(view->pcmBytes, 22050 * 2 * 2);
  // Listed in the page's own file, read back by a page made later.
  SpeechClipTable reread;
  EXPECT_EQ(reread.Load(ClipListPath(kSpeechListFile)), 2);

  // Choosing the same format again does not set the library up again.
  m_page->SelectClip(1);
  EXPECT_EQ(FakeVoiceLibrary::inits.size(), 2u);

  // The play button toggles play and pause with its label following; after stop, the status waits
  // for the finish message.
  Click(Item(IDC_TTS_PLAY));
  EXPECT_TRUE(m_page->Playing());
  EXPECT_EQ(ItemText(IDC_TTS_PLAY), Gb("暂停"));
  Click(Item(IDC_TTS_PLAY));
  EXPECT_TRUE(m_page->Paused());
  EXPECT_EQ(ItemText(IDC_TTS_PLAY), Gb("播放"));
  Click(Item(IDC_TTS_PLAY));
  EXPECT_FALSE(m_page->Paused());
  EXPECT_EQ(ItemText(IDC_TTS_PLAY), Gb("暂停"));
  Click(Item(IDC_TTS_STOP));
  EXPECT_TRUE(PumpUntil([&] { return ItemText(IDC_PAGE_STATUS) == Gb("TTS播放完成，请选择其他功能"); }));
  EXPECT_FALSE(m_page->Playing());
  EXPECT_EQ(ItemText(IDC_TTS_PLAY), Gb("播放"));

  // The short clip plays to its end.
  m_page->SelectClip(0);
  ::SetWindowTextA(Item(IDC_PAGE_STATUS), "");
  // Clip 0, one second long, plays out on its own; afterwards the busy flag is back to 0.
  Click(Item(IDC_TTS_PLAY));
  EXPECT_TRUE(PumpUntil([&] { return ItemText(IDC_PAGE_STATUS) == Gb("TTS播放完成，请选择其他功能"); }));
  EXPECT_FALSE(m_page->Playing());
  EXPECT_EQ(ItemText(IDC_TTS_PLAY), Gb("播放"));
  EXPECT_EQ(g_bBusy, 0);
}

TEST_F(TtsPageTest, ClickingARowShowsItsTextAndClip) {
  Open();
  const std::string a = Folder() + "/a.wav";
  const std::string b = Folder() + "/b.wav";
  WriteToneWav(a, 22050, 1, 1.0, 440);
  WriteToneWav(b, 22050, 1, 2.0, 440);
  ::SetWindowTextA(Item(IDC_TTS_TEXT), Gb("第一段").c_str());
  m_page->TakeSpeechClip(a.c_str());
  ::SetWindowTextA(Item(IDC_TTS_TEXT), Gb("第二段").c_str());
  m_page->TakeSpeechClip(b.c_str());
  CSkinListCtrl& list = List();
  RECT row{};
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  // The point is taken 60 pixels into row 0 and converted to screen coordinates, since
  // TestInputClick takes a screen position.
  POINT p{row.left + 60, (row.top + row.bottom) / 2};
  ::ClientToScreen(list.m_hWnd, &p);
  TestInputClick(p.x, p.y);
  Pump();
  EXPECT_EQ(ItemText(IDC_TTS_TEXT), Gb("第一段"));
  EXPECT_STREQ(m_page->View()->trackPath, a.c_str());
  // One second at 50 blocks a second gives 50; only the clicked row ends up checked.
  EXPECT_EQ(m_page->View()->count, 50);
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_FALSE(list.GetCheck(1));
}

TEST_F(TtsPageTest, DeleteAsksAndRemovesOnlyTheClipsOwnFiles) {
  Open();
  AnswerBoxesWith(IDOK);
  // With no clip selected, delete raises a box and does nothing else.
  Click(Item(IDC_TTS_DELETE));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, Gb("没有选择删除的tts文件"));
  EXPECT_EQ(Boxes()[0].caption, Gb("TTS记录删除"));

  const std::string wav = Folder() + "/speech.wav";
  WriteToneWav(wav, 22050, 1, 1.0, 440);
  m_page->TakeSpeechClip(wav.c_str());
  const TextClipRecord record = m_page->Clips().At(0);
  // Taking a clip creates a peak index and a PCM cache file; these, not the source, are what
  // delete removes.
  ASSERT_TRUE(fs::exists(record.clip.peakIndexPath));
  ASSERT_TRUE(fs::exists(record.clip.pcmCachePath));
  CSkinListCtrl& list = List();
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemChecked(0, TRUE);

  // An answer of No keeps the record.
  AnswerBoxesWith(IDNO);
  Click(Item(IDC_TTS_DELETE));
  EXPECT_EQ(Boxes().back().text, Gb("确认删除tts文件") + wav + Gb("记录"));
  EXPECT_EQ(Boxes().back().caption, Gb("tts文件记录删除"));
  EXPECT_EQ(m_page->Clips().Count(), 1);

  AnswerBoxesWith(IDYES);
  Click(Item(IDC_TTS_DELETE));
  EXPECT_EQ(m_page->Clips().Count(), 0);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_FALSE(fs::exists(record.clip.peakIndexPath));
  EXPECT_FALSE(fs::exists(record.clip.pcmCachePath));
  EXPECT_TRUE(fs::exists(wav)) << "the clip's source is the user's";
  EXPECT_EQ(m_page->View()->count, 0) << "the shown clip is cleared";
  SpeechClipTable reread;
  EXPECT_EQ(reread.Load(ClipListPath(kSpeechListFile)), 0);

  // A list file naming a user's file as a clip's index: the record goes, the file stays.
  const std::string letter = Folder() + "/letter.doc";
  FILE* f = std::fopen(letter.c_str(), "wb");
  std::fputs("dear", f);
  std::fclose(f);
  // A list record whose index names a user's file directly and whose cache names it through a
  // "dat/.." path; deleting the record removes it from the list yet leaves the file.
  std::vector<TextClipRecord> hostile(1);
  std::snprintf(hostile[0].clip.path, sizeof hostile[0].clip.path, "%s", wav.c_str());
  std::snprintf(hostile[0].clip.peakIndexPath, sizeof hostile[0].clip.peakIndexPath, "%s", letter.c_str());
  std::snprintf(hostile[0].clip.pcmCachePath, sizeof hostile[0].clip.pcmCachePath, "%s/dat/../letter.doc",
                Folder().c_str());
  hostile[0].clip.kind = kClipWav;
  ASSERT_TRUE(SaveClipList(ClipListPath(kSpeechListFile).c_str(), hostile.data(), 1));
  Reopen();
  ASSERT_EQ(m_page->Clips().Count(), 1);
  CSkinListCtrl& reopened = List();
  reopened.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  reopened.SetItemChecked(0, TRUE);
  Click(Item(IDC_TTS_DELETE));
  EXPECT_EQ(m_page->Clips().Count(), 0);
  EXPECT_TRUE(fs::exists(letter));
}

// A new view is at its finest; coarser steps double while the track is wider than half the view.
TEST_F(TtsPageTest, ZoomStepsByPowersOfTwo) {
  // In a 500-pixel view, zooming out doubles to 2 (1000 blocks) and 4 (500 blocks), but 8 would
  // leave 250, not wider than half the view, so 4 stays; zooming in halves back to 1 and no
  // further.
  Open();
  const std::string wav = Folder() + "/long.wav";
  WriteToneWav(wav, 8000, 1, 40.0, 300);  // 2000 blocks of a fiftieth of a second
  m_page->TakeSpeechClip(wav.c_str());
  mydrawview* view = m_page->View();
  ASSERT_EQ(view->count, 2000);
  // 500 pixels of client width, as in the rule's example.
  CRect window, client;
  view->GetWindowRect(&window);
  view->GetClientRect(&client);
  // The width is 500 plus the frame's share (window minus client width), so the client area is
  // exactly 500.
  view->SetWindowPos(nullptr, 0, 0, 500 + window.Width() - client.Width(), window.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
  view->Invalidate();
  view->UpdateWindow();
  Pump();
  ASSERT_EQ(view->clientWidth, 500);
  Click(Item(IDC_TTS_ZOOM_IN));
  EXPECT_EQ(view->zoom, 1.0f);
  std::vector<float> steps;
  for (int i = 0; i < 5; ++i) {
    Click(Item(IDC_TTS_ZOOM_OUT));
    steps.push_back(view->zoom);
  }
  EXPECT_EQ(steps, (std::vector<float>{2, 4, 4, 4, 4}));
  for (float expected : {2.0f, 1.0f, 1.0f}) {
    Click(Item(IDC_TTS_ZOOM_IN));
    EXPECT_EQ(view->zoom, expected);
  }
}

TEST_F(TtsPageTest, TheVoiceButtonShowsAndHidesTheVoiceWindow) {
  Open();
  g_bVoiceAdjustShown = 0;
  // Three presses alternate show and hide: SetDisp gets 1, 0, 1, and the shown flag ends at 1.
  for (int press = 0; press < 3; ++press) Click(Item(IDC_TTS_VOICE_ADJUST));
  EXPECT_EQ(FakeVoiceLibrary::setdisp, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(g_bVoiceAdjustShown, 1);
}

// build/test-artifacts/speech-page.png: a typed text, two clips, the second shown and playing.
TEST_F(TtsPageTest, Picture) {
  Open();
  const std::string first = Folder() + "/welcome.wav";
  const std::string second = Folder() + "/opening.wav";
  WriteToneWav(first, 22050, 1, 6.0, 220);
  WriteToneWav(second, 22050, 1, 14.0, 330);
  Type(Item(IDC_TTS_TEXT), Gb("欢迎光临本店"));
  m_page->TakeSpeechClip(first.c_str());
  Type(Item(IDC_TTS_TEXT), Gb("新店开业，全场八折，欢迎选购"));
  EXPECT_EQ(std::string(m_page->SpeechText()), Gb("新店开业，全场八折，欢迎选购"));
  m_page->TakeSpeechClip(second.c_str());
  Click(Item(IDC_TTS_PLAY));
  // The wait's result is not checked: the picture is taken either way.
  PumpUntil([&] { return ItemText(IDC_PAGE_STATUS).find(Gb("正在播放TTS")) != std::string::npos; });
  Pump();
  ASSERT_TRUE(PlatformSaveWindowPng(m_page->m_hWnd, Artifact("speech-page.png").c_str()));
  Click(Item(IDC_TTS_STOP));
  // Stop ends playback so the page is idle before teardown.
  EXPECT_TRUE(PumpUntil([&] { return !m_page->Playing(); }));
}

}  // namespace
}  // namespace pagestest
