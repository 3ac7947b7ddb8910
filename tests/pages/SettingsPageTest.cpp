// The settings page, made from the program's resources in a window of its own: the version switch
// that changes the live settings at once, the enabling of the fields, the refused VBR range, the
// keys a save writes in order with the notice to the main window, the stored values put back when
// the page shows again, and the output folder choice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/PrivateNotify.h"
#include "pages/SettingsPage.h"
#include "platform/Platform.h"
#include "platform/afx/CommonFileDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"
#include "util/IniFile.h"

namespace {

// One message box the page raised, kept by its text only; the handler installed in SetUp appends
// one per box, so a test can count them and read the last.
struct Box {
  std::string text;
};

// Each test runs on a scratch program folder with the program's resources registered, the skin
// reset to defaults and every message box answered at once, so the page can be built and saved
// without a screen or a user.
class SettingsPageTest : public ::testing::Test {
 protected:
  // The program folder points at the build folder only while the "Orvane" resources are
  // registered, then moves to the scratch folder, so the settings file the page reads and writes
  // lives there. An overwrite flag of 0 leaves a video driver already chosen in the environment in
  // place.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetProgramFolderUtf8(ORV_BIN_DIR);
    ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
    SetProgramFolderUtf8(m_folder.Path());
    SetSkinProfile(SkinProfile{});
    ResetSkinSettings();
    // Every box is recorded, a null text as an empty one, and answered IDOK, so no box waits for
    // input.
    PlatformSetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
      m_boxes.push_back(Box{text ? text : ""});
      return IDOK;
    });
  }
  // The page goes before its host, and the box handler and resources are removed so the next
  // fixture starts without them.
  void TearDown() override {
    if (m_page) m_page->DestroyWindow();
    m_page.reset();
    m_host.DestroyWindow();
    PlatformSetMessageBoxHandler(nullptr);
    AfxUnregisterModuleResources(AfxGetInstanceHandle());
  }

  // Writes one key straight into the scratch folder's settings file; it only reaches the page if
  // called before Open, which is where the start-up settings are read.
  void Setting(const char* key, const char* value) {
    WritePrivateProfileStringA(kSettingsSection, Gb(key).c_str(), value, File(kSettingsFile).c_str());
  }
  // The settings as start-up reads them, then the page in a window of its own.
  CSettingsPage& Open() {
    LoadStartupSettings();
    // A visible popup host of 820 by 400 pixels serves as the page's parent.
    EXPECT_TRUE(m_host.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 820, 400, nullptr, nullptr));
    m_page = std::make_unique<CSettingsPage>();
    EXPECT_TRUE(m_page->Create(CSettingsPage::IDD, &m_host));
    m_page->ShowWindow(SW_SHOW);
    // Handles what the page posted while it was created and shown, before the test inspects it.
    PlatformPumpMessages();
    return *m_page;
  }
  std::string File(const std::string& name) const { return m_folder.File(name); }
  std::string Folder() const { return m_folder.Path(); }
  const std::vector<Box>& Boxes() const { return m_boxes; }

  HWND Item(int id) { return ::GetDlgItem(m_page->m_hWnd, id); }
  // Setting the selection by message sends no notification, so the CBN_SELCHANGE the combo box
  // would send its parent is sent by hand.
  void Choose(int id, int index) {
    ::SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  void Click(int id) {
    ::SendMessageA(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  int Selected(int id) { return static_cast<int>(::SendMessageA(Item(id), CB_GETCURSEL, 0, 0)); }
  int Count(int id) { return static_cast<int>(::SendMessageA(Item(id), CB_GETCOUNT, 0, 0)); }
  // Reads the item text kept by the page's own combo box class; a control with no permanent object
  // of that class yields an empty string, since FromHandlePermanent then returns null.
  std::string ItemText(int id, int index) {
    auto* list = dynamic_cast<CColorComboBox*>(CWnd::FromHandlePermanent(Item(id)));
    return list ? std::string(list->ItemText(index).GetString()) : std::string();
  }
  bool Enabled(int id) { return ::IsWindowEnabled(Item(id)) != FALSE; }
  // The key lines of the settings file, in file order.
  std::vector<std::string> KeyLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(File(kSettingsFile)));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '[') lines.push_back(line);
    }
    return lines;
  }

 private:
  ScratchFolder m_folder;
  CWnd m_host;
  std::unique_ptr<CSettingsPage> m_page;
  std::vector<Box> m_boxes;
};

// The stored VBR maximum of 320 is loaded before the page opens, so the switch to the second MPEG
// choice must change it, together with the output rate, VBR minimum and CBR rate, in the globals
// at the moment of the choice.
TEST_F(SettingsPageTest, MpegVersionSwitchesTheLiveSettingsAtOnce) {
  Setting("音乐广告MP3可变速率最大值", "320");
  Open();
  ASSERT_EQ(g_nOutputRate, 44100);
  ASSERT_EQ(g_nVbrMaxKbps, 320);
  EXPECT_EQ(ItemText(IDC_SET_RATE, 0), "44100 Hz");
  Choose(IDC_SET_MPEG, 1);
  EXPECT_EQ(g_nMpegVersion, 1);
  EXPECT_EQ(g_nOutputRate, 22050) << "the rate that MPEG-2 cannot carry falls back before any save";
  EXPECT_EQ(g_nVbrMaxKbps, 128);
  EXPECT_EQ(g_nVbrMinKbps, 32) << "32 is an MPEG-2 rate too";
  EXPECT_EQ(g_nCbrKbps, 128);
  EXPECT_EQ(ItemText(IDC_SET_RATE, 0), "22050") << "after a switch the rates carry no unit";
  EXPECT_EQ(Selected(IDC_SET_RATE), 0);
  EXPECT_EQ(ItemText(IDC_SET_CBR, 0), "8K bps");
  EXPECT_EQ(Selected(IDC_SET_VBR_MAX), 11);
  EXPECT_EQ(Count(IDC_SET_VBR_MIN), 14);
  // The third MPEG choice lowers the rate further, from 22050 to 11025.
  Choose(IDC_SET_MPEG, 2);
  EXPECT_EQ(g_nOutputRate, 11025);
  // Reads the settings file directly: the encode type key still holding 0 shows the choices were
  // not written.
  EXPECT_EQ(CIniFile().GetInt(kSettingsSection, Gb("音乐广告MP3编码类型").c_str(), kSettingsFile), 0)
      << "nothing is written until a save";
}

TEST_F(SettingsPageTest, EachModeEnablesItsFields) {
  Open();
  // One row per encode mode: mode 0 enables only the CBR box, mode 1 the quality and both VBR
  // bounds, mode 2 only the ABR box.
  struct Case {
    int mode;
    bool quality, vbrMin, vbrMax, cbr, abr;
  } const cases[] = {{0, false, false, false, true, false},
                     {1, true, true, true, false, false},
                     {2, false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Choose(IDC_SET_MODE, c.mode);
    EXPECT_EQ(g_nEncodeMode, c.mode);
    EXPECT_EQ(Enabled(IDC_SET_QUALITY), c.quality);
    EXPECT_EQ(Enabled(IDC_SET_VBR_MIN), c.vbrMin);
    EXPECT_EQ(Enabled(IDC_SET_VBR_MAX), c.vbrMax);
    EXPECT_EQ(Enabled(IDC_SET_CBR), c.cbr);
    EXPECT_EQ(Enabled(IDC_SET_ABR), c.abr);
  }
  // The mono mode field follows the channel choice and is enabled only while the second channel
  // entry is chosen.
  EXPECT_FALSE(Enabled(IDC_SET_MONO)) << "stereo output";
  Choose(IDC_SET_CHANNELS, 1);
  EXPECT_TRUE(Enabled(IDC_SET_MONO));
  Choose(IDC_SET_CHANNELS, 0);
  EXPECT_FALSE(Enabled(IDC_SET_MONO));
}

TEST_F(SettingsPageTest, AVbrMinimumAboveTheMaximumIsRefused) {
  Open();
  // Taken before any choice, so any byte a refused save writes shows up in the comparison at the
  // end.
  const std::string before = ReadFile(File(kSettingsFile));
  NoticeRecorder notices;
  Choose(IDC_SET_VBR_MIN, 9);
  Choose(IDC_SET_VBR_MAX, 2);
  // A change outside the VBR pair is made too, so a save that took part of the page before
  // refusing would show in the channel count.
  Choose(IDC_SET_CHANNELS, 1);
  const std::size_t boxes = Boxes().size();
  Click(IDC_SET_SAVE);
  ASSERT_EQ(Boxes().size(), boxes + 1);
  EXPECT_EQ(Boxes().back().text, Gb("MP3可变速率(VBR)的最小编码速率不能大于最大编码速率"));
  // The live VBR bounds keep their loaded values of 32 and 128.
  EXPECT_EQ(g_nVbrMinKbps, 32);
  EXPECT_EQ(g_nVbrMaxKbps, 128);
  EXPECT_EQ(g_nOutputChannels, 2) << "nothing of the page is taken";
  EXPECT_EQ(ReadFile(File(kSettingsFile)), before);
  EXPECT_TRUE(notices.Details(PN_MIX_SOURCE).empty());
}

TEST_F(SettingsPageTest, SaveWritesTheTwentyTwoKeysInOrderAndTellsTheMainWindow) {
  Open();
  // With the file deleted, it holds afterwards only the lines this save writes, in the order it
  // writes them.
  DeleteFileA(File(kSettingsFile).c_str());
  Choose(IDC_SET_MODE, 1);
  Choose(IDC_SET_QUALITY, 2);
  Choose(IDC_SET_VBR_MIN, 1);
  Choose(IDC_SET_VBR_MAX, 13);
  Choose(IDC_SET_CBR, 4);
  Choose(IDC_SET_RATE, 1);
  Choose(IDC_SET_CHANNELS, 1);
  Choose(IDC_SET_MONO, 2);
  ::SetWindowTextA(Item(IDC_SET_ABR), "160");
  // These two globals are set directly, not through the page, and appear in the saved lines as -3
  // and 0, so the save writes them from the live values.
  g_nMusicGainDb = -3;
  g_nVoiceRepeats = 0;
  NoticeRecorder notices;
  Click(IDC_SET_SAVE);
  const std::vector<std::string> expected = {
      Gb("音乐广告MP3编码类型=0"),     Gb("音乐广告MP3可变速率编码质量=2"),
      Gb("音乐广告MP3可变速率最小值=40"), Gb("音乐广告MP3可变速率最大值=320"),
      Gb("音乐广告MP3平均编码速率=160"), Gb("音乐广告MP3恒定速率=64"),
      Gb("音乐广告MP3音频模式=1"),     Gb("音乐广告MP3音频采样速率=48000"),
      Gb("音乐广告文件类型=0"),        Gb("音乐广告文件保存方式=0"),
      Gb("音乐广告MP3方式=0"),         Gb("音乐广告MP3音频通道数=1"),
      Gb("音乐广告MP3音频通道模式=2"),  Gb("制作广告完成音乐结束时间=10"),
      Gb("制作广告重复次数=0"),         Gb("制作合成伴音音量调整=-3"),
      Gb("制作合成制作音量调整=0"),     Gb("制作合成伴音与广告制作音量比例=20"),
      Gb("音乐广告输出左音量调整=0"),   Gb("音乐广告输出右音量调整=0"),
      Gb("制作合成制作广告开始时间=6"), Gb("制作合成制作广告间隔时间=10"),
  };
  EXPECT_EQ(KeyLines(), expected);
  // One notice goes to the main window: PN_MIX_SOURCE with detail 101.
  EXPECT_EQ(notices.Details(PN_MIX_SOURCE), std::vector<LPARAM>{101});

  // A BusyJob on g_bBusy marks another job as running until it is reset; the save made meanwhile
  // sends no notice.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  Click(IDC_SET_SAVE);
  otherJob.reset();
  EXPECT_TRUE(notices.Details(PN_MIX_SOURCE).empty()) << "no rebuild while a job runs";
}

// Leaving the page without saving drops its choices: they come back from the settings.
TEST_F(SettingsPageTest, ShowingThePageAgainPutsTheStoredValuesBack) {
  CSettingsPage& page = Open();
  Choose(IDC_SET_CBR, 0);
  Choose(IDC_SET_CHANNELS, 1);
  ::SetWindowTextA(Item(IDC_SET_ABR), "250");
  // Hiding and showing again restores CBR index 8, the first channel entry and an ABR text of 100,
  // discarding the three changes made above.
  page.ShowWindow(SW_HIDE);
  page.ShowWindow(SW_SHOW);
  EXPECT_EQ(Selected(IDC_SET_CBR), 8) << "128 kbit/s";
  EXPECT_EQ(Selected(IDC_SET_CHANNELS), 0);
  char abr[16] = {};
  ::GetWindowTextA(Item(IDC_SET_ABR), abr, sizeof abr);
  EXPECT_STREQ(abr, "100");
}

// The folder of the file the user names becomes the output folder; the name itself is not used.
TEST_F(SettingsPageTest, ChosenOutputFolderIsShownAndStored) {
  Open();
  const std::string target = Folder() + "/" + Gb("输出");
  ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
  const std::string title = Gb("音乐广告合成MP3 文件保存路径选择");
  // The file dialog runs modally inside the Click below, so this thread plays the user: it waits
  // for a visible window with the dialog's title, types a file name inside the new folder and
  // presses OK.
  std::thread user([&] {
    HWND h = nullptr;
    testwait::Until([&] {
      h = FindWindowA(nullptr, title.c_str());
      return h && IsWindowVisible(h);
    });
    // If no such window appeared the thread just ends, so join cannot hang and the checks below
    // fail instead.
    if (!h) return;
    const std::string typed = target + "/ad";
    SendMessageA(GetDlgItem(h, IDC_FILEDLG_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
    // Should OK leave the dialog open, a posted IDCANCEL ends its modal loop so the Click returns.
    if (IsWindow(h)) PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
  });
  Click(IDC_SET_CHOOSE_PATH);
  user.join();
  // The typed name "ad" is dropped; the folder is kept with a trailing slash, in the global, the
  // page's text box and the settings file alike.
  EXPECT_EQ(std::string(g_szOutputDir), target + "/");
  char shown[512] = {};
  ::GetWindowTextA(Item(IDC_SET_OUTPUT_DIR), shown, sizeof shown);
  EXPECT_EQ(std::string(shown), target + "/");
  char stored[512] = {};
  GetPrivateProfileStringA(kSettingsSection, Gb("广告制作合成完成输出路径").c_str(), "", stored, sizeof stored,
                           File(kSettingsFile).c_str());
  EXPECT_EQ(std::string(stored), target + "/");
}

}  // namespace
