#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/UpdateArchive.h"
#include "platform/Platform.h"
#include "platform/afx/ResourceScript.h"
#include "platform/display/Display.h"
#include "platform/display/TestInput.h"
#include "resources/Pelluck/PelluckIds.h"
#include "tests/support/WaitUntil.h"
#include "tests/updater/NoExchangeFileSystem.h"
#include "tests/updater/ZipBuilder.h"
#include "updater/UpdaterDlg.h"

// The countdown window as the updater shows it, with the resources it ships.
TEST(UpdaterDlg, ShowsTheCountdownTicks) {
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Pelluck"));
  CUpdaterDlg dlg;
  ASSERT_TRUE(dlg.Create(CUpdaterDlg::IDD));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, CString("请稍候..."));

  // Two ticks count down; the third one would install and restart.
  const char* expected[] = {"即将在2秒后重新启动服务程序...", "即将在1秒后重新启动服务程序..."};
  for (const char* text : expected) {
    dlg.SendMessage(WM_TIMER, 1, 0);
    CString shown;
    dlg.GetDlgItemText(1000, shown);
    EXPECT_EQ(shown, CString(text));
  }
  dlg.ShowWindow(SW_SHOW);
  dlg.UpdateWindow();
  const std::string picture = std::string(ORV_BIN_DIR) + "/../test-artifacts/updater.png";
  EXPECT_TRUE(PlatformSaveWindowPng(dlg.m_hWnd, picture.c_str()));
  dlg.DestroyWindow();
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

// The about item the updater adds to its system menu: a click on the caption's icon opens the menu,
// the last item chosen with the keyboard opens the about box.
namespace {
HWND g_seenAbout = nullptr;
void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowA(nullptr, "关于 Pelluck");
  if (box == nullptr || !IsWindowVisible(box)) return;
  g_seenAbout = box;
  SendMessageA(box, WM_COMMAND, IDOK, 0);
}
}  // namespace

TEST(UpdaterDlg, CaptionIconMenuOpensTheAboutBox) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Pelluck"));
  CUpdaterDlg dlg;
  ASSERT_TRUE(dlg.Create(CUpdaterDlg::IDD));
  dlg.KillTimer(1);  // no countdown: the third tick would install
  dlg.ShowWindow(SW_SHOW);
  ::SetActiveWindow(dlg.m_hWnd);
  PlatformPumpMessages();
  HMENU menu = ::GetSystemMenu(dlg.m_hWnd, FALSE);
  ASSERT_NE(menu, nullptr);
  char last[64] = "";
  ::GetMenuStringA(menu, static_cast<UINT>(::GetMenuItemCount(menu) - 1), last, sizeof last, MF_BYPOSITION);
  EXPECT_STREQ(last, "关于 Pelluck(&A)...");

  g_seenAbout = nullptr;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, CloseAboutBox);
  RECT window{};
  ::GetWindowRect(dlg.m_hWnd, &window);
  const int border = GetSystemMetrics(SM_CXDLGFRAME);
  TestInputMouseMove(window.left + border + 4, window.top + border + 4);
  TestInputClick(window.left + border + 4, window.top + border + 4);
  for (UINT vk : {VK_UP, VK_RETURN}) {
    TestInputKey(vk, true);
    TestInputKey(vk, false);
  }
  testwait::Until([] { return g_seenAbout != nullptr; }, [] { PlatformPumpMessages(); });
  ::KillTimer(nullptr, timer);
  EXPECT_NE(g_seenAbout, nullptr) << "the about box opened";
  EXPECT_FALSE(::IsWindow(g_seenAbout)) << "and closed again";
  dlg.DestroyWindow();
  PlatformPumpMessages();
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

namespace {

// The countdown window over a scratch program folder whose stand-in program notes its start. Each box
// it shows is answered and kept, with whether the program had started by then.
class Countdown {
 public:
  struct Told {
    std::string text;
    bool programStarted;
  };

  explicit Countdown(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    WriteFile(folder_ + "/Orvane", "#!/bin/sh\ntouch started.txt\n");
    chmod((folder_ + "/Orvane").c_str(), 0755);
  }
  ~Countdown() {
    if (dlg_.m_hWnd) dlg_.DestroyWindow();
    // The updater ends its message loop once the program is started; this test runs none.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    PlatformPumpMessages();
    SetProgramFolderUtf8(ORV_BIN_DIR);
    std::filesystem::remove_all(folder_);
  }

  const std::string& Folder() const { return folder_; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ + "/" + name); }
  CUpdaterDlg& Window() { return dlg_; }
  const std::vector<Told>& TellsOf() const { return told_; }

  // The three ticks, the third of which installs and starts the program again: true once it has.
  bool Run() {
    PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
      told_.push_back({text ? text : "", Exists("started.txt")});
      return IDOK;
    });
    if (!dlg_.Create(CUpdaterDlg::IDD)) return false;
    dlg_.KillTimer(1);
    SetProgramFolderUtf8(folder_);
    for (int tick = 0; tick < 3; ++tick) dlg_.SendMessage(WM_TIMER, 1, 0);
    const bool started = testwait::Until([&] { return Exists("started.txt"); });
    PlatformSetMessageBoxHandler(nullptr);
    return started;
  }

 private:
  std::string folder_;
  CUpdaterDlg dlg_;
  std::vector<Told> told_;
};

}  // namespace

// An archive that is refused is told in the updater's window, with the reason, before the main
// program starts again; the old program stays and so does the archive, for another try.
TEST(UpdaterDlg, ARefusedArchiveIsToldBeforeTheProgramStartsAgain) {
  const struct {
    const char* what;
    std::vector<ZipItem> archive;
    const char* told;
    const char* stoppedNote = nullptr;  // the note of an earlier update left in staging
    bool withoutExchange = false;       // on a file system that neither exchanges nor links
  } cases[] = {
      {"a name that leaves the folder", {{"../outside", "x"}},
       "软件升级失败，升级文件含有不允许的文件名或文件类型，继续使用原来的版本"},
      {"one name twice", {{"data/a.txt", "first"}, {"data/a.txt", "second"}},
       "软件升级失败，升级文件中同一个文件名出现了两次，继续使用原来的版本"},
      {"an earlier update that can be neither finished nor rolled back", {{"data/a.txt", "new"}},
       "软件升级失败，程序文件夹里的升级既不能完成也不能撤回，请重新安装程序",
       "orvane update moves 1\narchive softup.rar\nmove 4000000001 4000000002 notes.txt\nend\n"},
      {"a file system that cannot replace a file in one step", {{"Orvane", "#!/bin/sh\n"}},
       "软件升级失败，程序所在的文件系统不能安全地替换程序文件，继续使用原来的版本", nullptr, true},
  };
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Pelluck"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Countdown countdown("updater-refused");
    const std::string& folder = countdown.Folder();
    ASSERT_TRUE(WriteZip(folder + "/softup.rar", c.archive));
    if (c.stoppedNote) {
      std::filesystem::create_directories(folder + "/.update-staging/files");
      WriteFile(folder + "/.update-staging/moves", c.stoppedNote);
    }
    std::optional<NoExchangeFileSystem> plain;
    if (c.withoutExchange) plain.emplace();
    countdown.Run();
    const auto& told = countdown.TellsOf();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, c.told);
    EXPECT_FALSE(told[0].programStarted) << "told only after the program had started again";
    EXPECT_TRUE(countdown.Exists("started.txt"));
    EXPECT_TRUE(countdown.Exists("softup.rar"));
    EXPECT_FALSE(countdown.Exists("data"));
    CUpdaterDlg& dlg = countdown.Window();
    dlg.SetDlgItemText(IDC_COUNTDOWN, told[0].text.c_str());
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    const std::string picture = std::string(ORV_BIN_DIR) + "/../test-artifacts/updater-refused-" +
                                std::to_string(&c - cases) + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(dlg.m_hWnd, picture.c_str()));
  }
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

// No archive in the folder: a plain start of the updater tells that the update file does not open.
// After a hand-over it means that the update was used (a start of either program ended its moves
// and deleted the archive): the program starts again with nothing to tell, and the mark goes.
TEST(UpdaterDlg, NoArchiveIsToldOnlyWithoutAHandOver) {
  const struct {
    const char* what;
    bool handedOver;
    const char* told;  // null: nothing
  } cases[] = {
      {"a plain start", false, "软件升级失败，升级文件无法打开，继续使用原来的版本"},
      {"after a hand-over", true, nullptr},
  };
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Pelluck"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Countdown countdown("updater-used");
    if (c.handedOver) WriteFile(countdown.Folder() + "/" + kHandOverMarkName, "");
    EXPECT_TRUE(countdown.Run()) << "the program was not started again";
    const auto& told = countdown.TellsOf();
    EXPECT_EQ(told.size(), c.told ? 1u : 0u);
    if (c.told && !told.empty()) {
      EXPECT_EQ(told[0].text, c.told);
    }
    EXPECT_FALSE(countdown.Exists(kHandOverMarkName));
  }
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

// The script and the code take their ids from one header, so every id the code asks for is there.
TEST(UpdaterDlg, ScriptHoldsEveryResourceTheCodeAsksFor) {
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(LoadResourceScript(std::string(ORV_SOURCE_DIR) + "/resources/Pelluck/Pelluck.rc", t, error))
      << error;
  const std::string updater = ResourceKey(MAKEINTRESOURCE(IDD_UPDATER));
  ASSERT_EQ(t.dialogs.count(updater), 1u);
  const auto& items = t.dialogs[updater].items;
  EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                          [](const DialogItemTemplate& i) { return i.id == IDC_COUNTDOWN; }));
  EXPECT_EQ(t.dialogs.count(ResourceKey(MAKEINTRESOURCE(IDD_ABOUTBOX))), 1u);
  EXPECT_EQ(t.icons.count(ResourceKey(MAKEINTRESOURCE(IDR_MAINFRAME))), 1u);
  EXPECT_EQ(t.strings.count(IDS_ABOUTBOX), 1u);
}
