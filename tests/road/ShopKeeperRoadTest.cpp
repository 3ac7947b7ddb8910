// The road a shop keeper takes, from a fresh program folder against the local catalogue server:
// start-up and synchronisation, an advertisement made in the production dialog, the new voice
// analysed and chosen, music added and cut, the mix set, the output effects and the voice
// equaliser switched on, and the mix encoded twice (without and with the effects). What is saved
// is decoded with libmpg123.
//
// The headless layer's input path lives in the process, so the program's own start-up (the real
// main window with the real pages, the real effects, voice adjustment and encoder libraries bound
// from the scratch program folder) runs inside this test program. Controls are found by their ids
// only to know where to click or type; every action goes through the injected input (clicks,
// keys, text, file drops). Only message boxes are answered by the test; a menu's item is clicked
// once the test sees the menu open. The program as its own binary on a real X server is the X11
// tests' road.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "online/DictDownloadThread.h"
#include "pages/AdListDlg.h"
#include "pages/BgMusicPage.h"
#include "pages/MixOutputPage.h"
#include "platform/base/CodePage.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "production/waveview/mydrawview.h"
#include "production/windows/AdVoiceDialogEntry.h"
#include "production/windows/AdVoiceDlg.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"
#include "resources/Telqua/TelquaIds.h"
#include "telqua/engine/FxSettingsRecord.h"
#include "tests/production_windows/AdVoiceDriving.h"
#include "tests/road/VoiceAdjustControls.h"
#include "tests/shell_app/DecodedMp3.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/support/WaitUntil.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using prodtest::WaitFor;

constexpr char kEffectsCaption[] = "广告音乐输出效果调整";
constexpr char kVoiceAdjustCaption[] = "广告制作声音音频静态调整";
constexpr int kMusicHz = 200;
constexpr int kIntroHz = 300;
constexpr double kIntroSeconds = 3;
constexpr double kMusicSeconds = 30;
// The mix: voice from second 2, twice, 2 seconds apart, 1 second of music after it.
constexpr int kStart = 2, kInterval = 2, kTail = 1, kRepeats = 2;

std::string Listing(const fs::path& folder) {
  std::string out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) out += entry.path().string() + "\n";
  return out;
}

HWND Descendant(HWND root, int id) {
  for (HWND child = GetWindow(root, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
    if (HWND below = Descendant(child, id)) return below;
  }
  return nullptr;
}

HWND ChildWithText(HWND parent, const std::string& text) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    char caption[64] = {};
    GetWindowTextA(child, caption, sizeof caption);
    if (IsWindowVisible(child) && caption == text) return child;
  }
  return nullptr;
}

// Clicks spaced apart in time, so that no two make a double click unless asked.
DWORD NextClickTime() {
  static DWORD time = 50000000;
  time += 10000;
  return time;
}

void ClickAt(POINT p, int button = 0) {
  const DWORD time = NextClickTime();
  TestInputMouseMove(p.x, p.y, time);
  TestInputClick(p.x, p.y, button, time);
  PlatformPumpMessages();
}

void DoubleClickAt(POINT p) {
  const DWORD time = NextClickTime();
  TestInputMouseMove(p.x, p.y, time);
  TestInputClick(p.x, p.y, 0, time);
  TestInputClick(p.x, p.y, 0, time + 50);
  PlatformPumpMessages();
}

void Click(HWND control) {
  ASSERT_NE(control, nullptr);
  RECT r;
  GetWindowRect(control, &r);
  ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

// Types a whole number over an edit box's text: the box judges every keystroke and a lone "-" is
// no number, so the sign goes in last.
void TypeNumber(HWND edit, int value) {
  Click(edit);
  TestInputKey(VK_CONTROL, true);
  Key('A');
  TestInputKey(VK_CONTROL, false);
  for (char c : std::to_string(std::abs(value))) Key(static_cast<UINT>(c));
  if (value < 0) {
    Key(VK_HOME);
    Key(VK_OEM_MINUS);
  }
  PlatformPumpMessages();
}

POINT ListRowPoint(HWND list, int row, int column) {
  RECT r{};
  r.top = column;
  r.left = LVIR_BOUNDS;
  SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  POINT p{column == 0 ? r.left + 12 : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  return p;
}

std::string CellText(HWND list, int row, int column) {
  char text[1024] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int ListRows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// A WAV of the music: a short 300 Hz intro, then a 200 Hz tone (sox -R: repeatable).
std::string MakeMusic(const std::string& folder) {
  const std::string path = folder + "/music.wav";
  char command[1024];
  std::snprintf(command, sizeof command,
                "sox -R -n -r 44100 -c 2 -b 16 '%s' synth %g sine %d vol 0.25 : synth %g sine %d vol 0.25 "
                "2>/dev/null",
                path.c_str(), kIntroSeconds, kIntroHz, kMusicSeconds - kIntroSeconds, kMusicHz);
  return std::system(command) == 0 ? path : std::string();
}

// Power of what is not the music tone over [from, to) seconds of the left channel: the tone is
// fitted and taken out in windows of whole periods, short enough that a fade is steady in each.
double VoicePower(const Decoded& d, double from, double to) {
  const int window = d.rate / kMusicHz * 10;
  double rest = 0;
  int windows = 0;
  for (auto first = static_cast<std::size_t>(from * d.rate);
       first + window <= std::min(static_cast<std::size_t>(to * d.rate), d.samples.size() / 2); first += window) {
    const double start = double(first) / d.rate, end = double(first + window) / d.rate;
    double power = 0;
    for (std::size_t i = first; i < first + window; ++i) power += double(d.samples[i * 2]) * d.samples[i * 2];
    const double tone = Level(d, 0, kMusicHz, start, end);
    rest += std::max(0.0, power / window - tone * tone / 2);
    ++windows;
  }
  return windows ? rest / windows : 0;
}

// A library's window found by its caption once it shows; null when it does not.
HWND ShownWindow(const char* caption) {
  HWND window = nullptr;
  WaitFor([&] {
    window = FindWindowA(nullptr, Gb(caption).c_str());
    return window != nullptr && IsWindowVisible(window);
  });
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// The production dialog once it shows.
CAdVoiceDlg* ShownProductionDialog() {
  CAdVoiceDlg* found = nullptr;
  EnumWindows(
      [](HWND h, LPARAM out) -> BOOL {
        auto* dlg = dynamic_cast<CAdVoiceDlg*>(CWnd::FromHandlePermanent(h));
        if (dlg == nullptr || !IsWindowVisible(h)) return TRUE;
        *reinterpret_cast<CAdVoiceDlg**>(out) = dlg;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class ShopKeeperRoad : public MainWindowTest {
 protected:
  void SetUp() override {
    // Everything the program could write beside its own folders lands in folders of the test.
    for (const auto& [name, folder] : std::vector<std::pair<const char*, const ScratchFolder*>>{
             {"HOME", &m_home}, {"XDG_CONFIG_HOME", &m_config}, {"XDG_CACHE_HOME", &m_cache},
             {"XDG_DATA_HOME", &m_data}, {"TMPDIR", &m_temp}}) {
      setenv(name, folder->Path().c_str(), 1);
    }
    // The sound system keeps its state in the session's runtime folder, not the program's.
    setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    ASSERT_EQ(chdir(m_cwd.Path().c_str()), 0);
    MainWindowTest::SetUp();
    // An installed program folder holds the resources of the libraries too.
    fs::create_directory_symlink(fs::path(ORV_BIN_DIR) / "resources", fs::path(Folder()) / "resources");
    ASSERT_TRUE(m_server.Running());
    Setting("广告制作参数访问路径", m_server.DataBase());
    Setting("广告制作内容访问路径", m_server.ClipBase());
    Setting("广告制作合成完成输出路径", m_output.Path() + "/");
    RegisterAdVoiceDlg();
  }

  template <class Page>
  Page& PageOf(PageRole role) {
    return dynamic_cast<Page&>(*m_dlg->Page(role));
  }
  HWND Item(PageRole role, int id) { return ::GetDlgItem(m_dlg->Page(role)->m_hWnd, id); }

  // Clicks the tab that shows the page.
  void ShowTab(PageRole role) {
    CBaseTabCtrl& tabs = m_dlg->Tabs();
    for (int tab = 0; tab < tabs.GetPageCount(); ++tab) {
      if (tabs.GetPage(tab) != m_dlg->Page(role)) continue;
      RECT r{};
      tabs.GetItemRect(tab, &r);
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ::ClientToScreen(tabs.m_hWnd, &p);
      ClickAt(p);
    }
    ASSERT_TRUE(m_dlg->Page(role)->IsWindowVisible());
  }

  // "合成": the encoded file, once its message box came.
  std::string Encode() {
    const std::size_t before = Boxes().size();
    Click(Item(PageRole::Mix, IDC_MIX_ENCODE));
    // The mix passes the effects and the encoder.
    EXPECT_TRUE(WaitFor([&] { return Boxes().size() > before; }, testwait::kWholeEncodingLimit));
    if (Boxes().size() <= before) return "";
    EXPECT_EQ(Boxes().back().caption, Gb("广告制作合成操作"));
    // The box shows before the run has let go of the page.
    CMixOutputPage& mix = PageOf<CMixOutputPage>(PageRole::Mix);
    EXPECT_TRUE(WaitFor([&] { return !mix.IsRunning() && !g_bBusy; }));
    return GbToUtf8(mix.OutputPath().GetString());
  }

  ScratchFolder m_home, m_config, m_cache, m_data, m_temp, m_cwd, m_runtime, m_output;
  CatalogueServer m_server;
};

// The production dialog: an artist and an advertisement chosen, the template loaded, key words
// swapped and a phrase added, the composition played and the voice generated.
void MakeAdvertisement(CAdVoiceDlg& dlg, std::vector<std::string>& keyWords, std::string& failure) {
  CAdVoiceSelectPage& select = dlg.SelectPage();
  CAdVoiceEditPage& edit = dlg.EditPage();
  auto listed = [&] { return select.RunningWorkers() == 0 && select.List().GetItemCount() > 0; };
  auto fail = [&](const char* what) { failure = what; };
  if (!WaitFor(listed)) return fail("the catalogue was not listed");

  // Another artist from the artist box: the list follows.
  HWND artists = ::GetDlgItem(select.m_hWnd, IDC_SEL_ARTIST);
  const int artistLines = static_cast<int>(SendMessageA(artists, CB_GETCOUNT, 0, 0));
  const int shown = static_cast<int>(SendMessageA(artists, CB_GETCURSEL, 0, 0));
  const int artistBefore = g_nDefaultArtistId;
  if (artistLines > 1) {
    prodtest::ChooseLine(artists, shown == 0 ? 1 : 0);
    if (g_nDefaultArtistId == artistBefore) return fail("choosing an artist changed nothing");
    if (!WaitFor(listed)) return fail("the new artist's catalogue was not listed");
  }

  // The sample's shortest advertisement with two choice boxes keeps the road short.
  int row = -1;
  for (int r = 0; r < select.List().GetItemCount() && row < 0; ++r) {
    char first[32] = {};
    select.List().GetItemText(r, 0, first, sizeof first);
    if (g_pAdCatalogue[std::atoi(first)].ad_id == 1002) row = r;
  }
  if (row < 0) return fail("advertisement 1002 is not listed");
  ClickAt(ListRowPoint(select.List().m_hWnd, row, 0));
  if (select.SelectedIndex() < 0 || g_pAdCatalogue[select.SelectedIndex()].ad_id != 1002)
    return fail("the advertisement was not chosen");
  PlatformSaveWindowPng(dlg.m_hWnd, MainWindowTest::Artifact("road-select.png").c_str());

  Click(::GetDlgItem(select.m_hWnd, IDC_SEL_EDIT_AD));
  AdVoiceComposition& c = edit.Composition();
  if (!WaitFor([&] { return c.Segments().Count() > 0 && c.ActiveJobs() == 0; }))
    return fail("the template was not loaded");

  // Another key word in every choice box that offers one.
  for (int slot = 0; slot < c.Segments().Count(); ++slot) {
    CComboBox* box = edit.KeyWordView()->BoxOfSegment(slot);
    if (box == nullptr || box->GetCount() < 2) continue;
    const int line = box->GetCurSel() == 0 ? 1 : 0;
    char wanted[256] = {};
    SendMessageA(box->m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(wanted));
    prodtest::ChooseLine(box->m_hWnd, line);
    if (!WaitFor([&] { return c.ActiveJobs() == 0; })) return fail("a key word's clip did not come");
    if (std::string(c.Segments()[slot].text) != wanted) return fail("a chosen key word is not in the composition");
    keyWords.push_back(wanted);
  }
  if (keyWords.size() < 2) return fail("fewer than two choice boxes offered another key word");

  // A phrase after the first key word, through the phrase dialog.
  CAdTextEdit& editor = edit.TextEditor();
  int word = -1;
  for (int i = 0; i < editor.rangeCount && word < 0; ++i)
    if (editor.ranges[i].kind == 2) word = i;
  if (word < 0) return fail("no key word in the text");
  const int segments = c.Segments().Count();
  prodtest::g_phraseLine = 0;
  prodtest::g_phraseButton = IDC_PHR_CONFIRM;
  prodtest::AnswerNextPhraseDialog();
  prodtest::EditorMenu(editor, editor.ranges[word].firstChar, editor.ranges[word].endChar, 107);
  if (!WaitFor([&] { return c.ActiveJobs() == 0 && c.Segments().Count() == segments + 1; }))
    return fail("the phrase was not added");
  if (c.Segments()[word + 1].kind != 3) return fail("the added segment is no phrase");
  PlatformSaveWindowPng(dlg.m_hWnd, MainWindowTest::Artifact("road-edit.png").c_str());

  // The composition played to its end.
  Click(::GetDlgItem(edit.m_hWnd, IDC_EDIT_PLAY));
  if (!WaitFor([&] { return c.Running(); })) return fail("the composition did not play");
  if (!WaitFor([&] { return !c.Running() && c.ActiveJobs() == 0; }, std::chrono::seconds(60)))
    return fail("the composition's playback did not end");

  // "确认" generates the voice and ends the dialog.
  Click(::GetDlgItem(edit.m_hWnd, IDC_EDIT_CONFIRM));
  if (!WaitFor([&] { return !IsWindow(dlg.m_hWnd) || !IsWindowVisible(dlg.m_hWnd); },
               testwait::kWholeEncodingLimit))
    return fail("the dialog did not end after confirming");
}

TEST_F(ShopKeeperRoad, FromAFreshFolderToTheEncodedMix) {
  // A file of the user's, not something the program wrote.
  const std::string musicFile = MakeMusic(m_home.Path());
  ASSERT_FALSE(musicFile.empty()) << "sox missing";

  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());

  // Start-up and synchronisation: the dictionaries and the catalogue come from the server.
  ASSERT_TRUE(
      WaitFor([] { return !DictDownloadRunning() && g_nArtistDictCount >= 2 && g_nKeyPhraseCount > 0; },
              std::chrono::seconds(120)));
  EXPECT_GT(m_server.Requests("downdict.dat"), 0);

  // "制作" on the produced-advertisement page opens the production dialog, modal.
  ShowTab(PageRole::ProducedAds);
  CAdListDlg& ads = PageOf<CAdListDlg>(PageRole::ProducedAds);
  HWND adList = Item(PageRole::ProducedAds, IDC_ADL_LIST);
  const int adsBefore = ListRows(adList);
  std::string failure = "the production dialog did not open";
  std::vector<std::string> keyWords;
  prodtest::RunInModalLoop([&] {
    CAdVoiceDlg* production = nullptr;
    if (!WaitFor([&] { return (production = ShownProductionDialog()) != nullptr; })) return;
    failure.clear();
    MakeAdvertisement(*production, keyWords, failure);
    if (!failure.empty() && IsWindow(production->m_hWnd))
      SendMessageA(production->m_hWnd, WM_PRIVATE_NOTIFY, PN_FRAME_COMMAND, 1);
  });
  Click(Item(PageRole::ProducedAds, IDC_ADL_MAKE));
  ASSERT_EQ(failure, "");

  // The new advertisement is listed and analysed; a click on its row makes it the voice.
  ASSERT_TRUE(WaitFor([&] { return ListRows(adList) == adsBefore + 1 && !g_bBusy; }, std::chrono::seconds(60)));
  const std::string madeText = CellText(adList, adsBefore, 2);
  for (const std::string& word : keyWords)
    EXPECT_NE(madeText.find(word), std::string::npos) << "the chosen key words are spoken";
  ASSERT_FALSE(prodtest::g_phraseEntryText.empty());
  EXPECT_NE(madeText.find(prodtest::g_phraseEntryText), std::string::npos) << "and so is the added phrase";
  ClickAt(ListRowPoint(adList, adsBefore, 1));
  ASSERT_TRUE(WaitFor([&] { return ads.ShownRecord() == adsBefore && ads.VoiceView() && ads.VoiceView()->count > 0; }));
  // The voice as the analysis left it: the mix takes all of it.
  const mydrawview& voice = *ads.VoiceView();
  ASSERT_GT(voice.rate, 0);
  ASSERT_GT(voice.channels, 0);
  const double voiceSeconds = voice.pcmBytes / (2.0 * voice.channels * voice.rate);
  ASSERT_GT(voiceSeconds, 1.0);

  // The music: dropped on the music page, shown by a double click and cut after its intro.
  ShowTab(PageRole::Music);
  CBgMusicPage& musicPage = PageOf<CBgMusicPage>(PageRole::Music);
  {
    RECT r;
    ::GetWindowRect(Item(PageRole::Music, IDC_PAGE_STATUS), &r);
    TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, {musicFile});
    PlatformPumpMessages();
  }
  ASSERT_TRUE(WaitFor([&] { return musicPage.List().GetItemCount() == 1 && !musicPage.IsScanning(); }));
  DoubleClickAt(ListRowPoint(musicPage.List().m_hWnd, 0, 1));
  ASSERT_TRUE(WaitFor([&] { return musicPage.View() && musicPage.View()->count > 0; }));
  mydrawview& musicView = *musicPage.View();
  const double blocksPerSecond = musicView.count / kMusicSeconds;
  Click(Item(PageRole::Music, IDC_CLIP_CROP));
  ASSERT_TRUE(musicView.selEditing);
  {
    // The start handle dragged from the left end past the intro.
    const int y = musicView.waveBottom / 2;
    POINT from{1, y}, to{static_cast<int>((kIntroSeconds + 0.5) * blocksPerSecond), y};
    ::ClientToScreen(musicView.m_hWnd, &from);
    ::ClientToScreen(musicView.m_hWnd, &to);
    TestInputMouseMove(from.x, from.y);
    TestInputMouseButton(from.x, from.y, 0, true);
    TestInputMouseMove(to.x, to.y);
    TestInputMouseButton(to.x, to.y, 0, false);
    PlatformPumpMessages();
  }
  Click(Item(PageRole::Music, IDC_CLIP_CROP));
  ASSERT_FALSE(musicView.selEditing);
  ASSERT_GT(musicView.selStart / blocksPerSecond, kIntroSeconds) << musicView.selStart;

  // The mix parameters, typed into their boxes.
  ShowTab(PageRole::Mix);
  CMixOutputPage& mix = PageOf<CMixOutputPage>(PageRole::Mix);
  struct Typed {
    int edit;
    int value;
  } const typed[] = {{IDC_MIX_MUSIC_EDIT, -6}, {IDC_MIX_VOICE_EDIT, 0},         {IDC_MIX_RATIO_EDIT, 50},
                     {IDC_MIX_START_EDIT, kStart}, {IDC_MIX_INTERVAL_EDIT, kInterval}, {IDC_MIX_TAIL_EDIT, kTail},
                     {IDC_MIX_REPEATS_EDIT, kRepeats}};
  for (const Typed& t : typed) TypeNumber(Item(PageRole::Mix, t.edit), t.value);
  EXPECT_EQ(mix.Parameters().Value(MixParam::kMusicGain), -6);
  EXPECT_EQ(mix.Parameters().Value(MixParam::kStart), kStart);
  EXPECT_EQ(mix.Parameters().Value(MixParam::kInterval), kInterval);
  EXPECT_EQ(mix.Parameters().Value(MixParam::kTail), kTail);
  EXPECT_EQ(mix.Parameters().Value(MixParam::kRepeats), kRepeats);
  PlatformPumpMessages();

  // First without any effect.
  const std::string plainFile = Encode();
  ASSERT_FALSE(plainFile.empty());
  const Decoded plain = DecodeMp3(plainFile);
  const double expected = kStart + kRepeats * voiceSeconds + (kRepeats - 1) * kInterval + kTail;
  ASSERT_EQ(plain.rate, 44100);
  ASSERT_EQ(plain.channels, 2);
  EXPECT_NEAR(plain.Seconds(), expected, 0.3) << "voice of " << voiceSeconds << " s";

  // The voice speaks where the parameters put it, and only there; the music is the part after
  // its intro.
  const double firstVoice = VoicePower(plain, kStart + 0.1 * voiceSeconds, kStart + 0.9 * voiceSeconds);
  const double secondFrom = kStart + voiceSeconds + kInterval;
  const double secondVoice = VoicePower(plain, secondFrom + 0.1 * voiceSeconds, secondFrom + 0.9 * voiceSeconds);
  const double before = VoicePower(plain, 0.3, kStart - 0.3);
  const double between = VoicePower(plain, kStart + voiceSeconds + 0.4, secondFrom - 0.4);
  EXPECT_GT(firstVoice, 50 * std::max(before, 1.0));
  EXPECT_GT(secondVoice, 50 * std::max(between, 1.0));
  EXPECT_GT(Level(plain, 0, kMusicHz, 0.3, kStart - 0.3), 1000);
  EXPECT_LT(Level(plain, 0, kIntroHz, 0.3, kStart - 0.3), 30) << "the cut intro is not mixed";
  // Under the voice the music takes the typed gain and its half of the ratio.
  const double musicAlone = Level(plain, 0, kMusicHz, kStart + voiceSeconds + 0.4, secondFrom - 0.4);
  EXPECT_GT(musicAlone, 1000);
  for (double from : {double(kStart), secondFrom}) {
    const double under = Level(plain, 0, kMusicHz, from + 0.1 * voiceSeconds, from + 0.9 * voiceSeconds);
    EXPECT_NEAR(under / musicAlone, 0.5 * std::pow(10, -6 / 20.0), 0.02) << from;
  }

  // The output effects: echo and amplitude modulation on, the echo moved above it.
  Click(Item(PageRole::Mix, IDC_MIX_EFFECTS));
  HWND effects = ShownWindow(kEffectsCaption);
  ASSERT_NE(effects, nullptr);
  HWND chainList = Descendant(effects, IDC_CHAIN_LIST);
  ASSERT_NE(chainList, nullptr);
  HWND chain = GetParent(chainList);
  Click(Descendant(chain, IDC_CHAIN_SW_AM));
  Click(Descendant(chain, IDC_CHAIN_SW_ECHO));
  auto rowOf = [&](int effect) {
    for (int row = 0; row < ListRows(chainList); ++row)
      if (std::atoi(CellText(chainList, row, 0).c_str()) == effect) return row;
    return -1;
  };
  // The modulation moved below the echo, so the echo runs first.
  const int modulationRow = rowOf(6);
  ASSERT_EQ(rowOf(7), modulationRow + 1);
  ClickAt(ListRowPoint(chainList, modulationRow, 1));
  Click(Descendant(chain, IDC_CHAIN_DOWN));
  EXPECT_EQ(rowOf(6), modulationRow + 1);
  EXPECT_EQ(rowOf(7), modulationRow);
  {
    FxSettingsRecord r{};
    reinterpret_cast<void (*)(FxSettingsRecord*)>(g_Telqua.get)(&r);
    EXPECT_EQ(r.echoOn, 1);
    EXPECT_EQ(r.modOn, 1);
    const auto at = [&](int effect) { return std::find(r.chainOrder, r.chainOrder + 16, effect) - r.chainOrder; };
    EXPECT_LT(at(7), at(6)) << "the engine runs the echo first";
  }
  EXPECT_EQ(g_bOutputEffectsOn, 1);
  PlatformSaveWindowPng(effects, Artifact("road-effects.png").c_str());
  // Closed, it no longer covers the main window; the effects stay on.
  Click(ChildWithText(chain, Gb("关闭")));
  EXPECT_FALSE(IsWindowVisible(effects));
  EXPECT_EQ(g_bOutputEffectsOn, 1);

  ShowTab(PageRole::Music);
  PlatformSaveWindowPng(dlg.m_hWnd, Artifact("road-music.png").c_str());
  // The voice equaliser, from the produced-advertisement page's voice adjustment window.
  ShowTab(PageRole::ProducedAds);
  // Shown again by its tab, the page shows the chosen voice.
  PlatformSaveWindowPng(dlg.m_hWnd, Artifact("road-ads.png").c_str());
  Click(Item(PageRole::ProducedAds, IDC_ADL_VOICE_ADJUST));
  HWND adjust = ShownWindow(kVoiceAdjustCaption);
  ASSERT_NE(adjust, nullptr);
  HWND eqSwitch = roadtest::VoiceEqualiserSwitch(adjust);
  ASSERT_NE(eqSwitch, nullptr);
  Click(eqSwitch);
  EXPECT_EQ(SendMessageA(eqSwitch, BM_GETCHECK, 0, 0), BST_CHECKED);
  Click(roadtest::VoiceApplyButton(adjust));
  PlatformSaveWindowPng(adjust, Artifact("road-voice-adjust.png").c_str());
  // The window opens over the main window; the user drags it aside to reach the tabs.
  RECT main{};
  ::GetWindowRect(dlg.m_hWnd, &main);
  ::SetWindowPos(adjust, nullptr, main.right - 40, main.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // "合成" again: as long as before, the effects heard.
  ShowTab(PageRole::Mix);
  PlatformSaveWindowPng(dlg.m_hWnd, Artifact("road-mix.png").c_str());
  const std::string effectFile = Encode();
  ASSERT_FALSE(effectFile.empty());
  EXPECT_NE(effectFile, plainFile);
  const Decoded withEffects = DecodeMp3(effectFile);
  EXPECT_NEAR(withEffects.Seconds(), plain.Seconds(), 0.15);
  const auto difference = [&](double from, double to) {
    double diff = 0, base = 0;
    for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i) {
      const double a = plain.samples[i * 2], b = withEffects.samples[i * 2];
      diff += (a - b) * (a - b);
      base += a * a;
    }
    return diff / base;
  };
  // The same mix encodes to the same samples: any clear difference is the effects'.
  EXPECT_GT(difference(0.3, kStart - 0.3), 0.01) << "the output effects change the music";
  EXPECT_GT(difference(kStart + 0.1 * voiceSeconds, kStart + 0.9 * voiceSeconds), 0.01) << "and the voice";
  // The voice equaliser works on the voice alone, before the mix: its flat bands take the voice
  // down by its pre-gain, while the output effects leave the music between the voices about as
  // loud as it was (the echo even adds to it).
  const auto power = [](const Decoded& d, double from, double to) {
    double sum = 0;
    for (auto i = static_cast<std::size_t>(from * d.rate); i < static_cast<std::size_t>(to * d.rate); ++i)
      sum += double(d.samples[i * 2]) * d.samples[i * 2];
    return sum;
  };
  const double gapFrom = kStart + voiceSeconds + 0.4, gapTo = secondFrom - 0.4;
  EXPECT_GT(power(withEffects, gapFrom, gapTo) / power(plain, gapFrom, gapTo), 0.7);
  for (double from : {double(kStart), secondFrom}) {
    const double spoken = VoicePower(plain, from + 0.1 * voiceSeconds, from + 0.9 * voiceSeconds);
    EXPECT_LT(VoicePower(withEffects, from + 0.1 * voiceSeconds, from + 0.9 * voiceSeconds), 0.5 * spoken) << from;
  }

  // Nothing written outside the program folder and the output folder: started from a temporary
  // folder, the program writes no desktop entries either.
  Stop();
  for (const ScratchFolder* outside : {&m_home, &m_config, &m_cache, &m_data, &m_temp, &m_cwd}) {
    std::string found = Listing(outside->Path());
    if (outside == &m_home) found.erase(found.find(musicFile + "\n"), musicFile.size() + 1);
    EXPECT_EQ(found, "") << outside->Path();
  }
  // The output folder holds the two mixes; the voice went into the program folder's own files.
  std::vector<std::string> outputs;
  for (const auto& entry : fs::directory_iterator(m_output.Path())) outputs.push_back(entry.path().string());
  std::sort(outputs.begin(), outputs.end());
  std::vector<std::string> mixes = {plainFile, effectFile};
  std::sort(mixes.begin(), mixes.end());
  EXPECT_EQ(outputs, mixes);
}

}  // namespace
}  // namespace apptest
