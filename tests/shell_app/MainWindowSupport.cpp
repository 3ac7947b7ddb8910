#include "tests/shell_app/MainWindowSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/WindowImage.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"
#include "tests/platform_inet/LoopbackServer.h"

namespace apptest {

namespace fs = std::filesystem;

SYSTEMTIME FixedTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

void MainWindowTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The resources are read where the build put them; everything else lives in the scratch folder.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
  for (const char* library : {"libTelqua.so", "libBrevix.so", "libquorbel.so"}) {
    fs::create_symlink(fs::path(ORV_BIN_DIR) / library, fs::path(Folder()) / library);
  }
  SetProgramFolderUtf8(Folder());
  // An update an earlier test's announcement offered is not this test's.
  g_nLatestVersion = 0;
  g_nUpdateMode = 0;
  SetSkinProfile(SkinProfile{});  // the program's windows take the kit's standard looks
  ResetSkinSettings();
  PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
    std::lock_guard<std::mutex> lock(m_boxLock);
    m_boxes.push_back(Box{text ? text : "", caption ? caption : "", type});
    return m_answer;
  });
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/mp3web/";
  Setting("广告制作参数访问路径", refused + "testjson/");
  Setting("广告制作内容访问路径", refused + "mp3key/");
}

void MainWindowTest::TearDown() {
  Stop();
  PlatformSetMessageBoxHandler(nullptr);
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

void MainWindowTest::Setting(const std::string& key, const std::string& value) {
  m_settings.emplace_back(Gb(key.c_str()), Gb(value.c_str()));
}

COrvaneDlg& MainWindowTest::Start(MainWindowServices services) {
  const std::string ini = File(kSettingsFile);
  for (const auto& [key, value] : m_settings) {
    WritePrivateProfileStringA(kSettingsSection, key.c_str(), value.c_str(), ini.c_str());
  }
  // The test holds no program folder lock of its own; a case that wants the refusal says so.
  if (!services.folderLocked) services.folderLocked = [] { return true; };
  m_dlg = std::make_unique<COrvaneDlg>(nullptr, std::move(services));
  EXPECT_TRUE(m_dlg->Create(COrvaneDlg::IDD, nullptr));
  if (m_dlg->IsStarted()) {
    m_dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  return *m_dlg;
}

void MainWindowTest::Stop() {
  if (!m_dlg) return;
  m_dlg->Teardown();
  if (::IsWindow(m_dlg->m_hWnd)) m_dlg->DestroyWindow();
  m_dlg.reset();
  // The program never closes its libraries; a test that starts again begins with fresh ones.
  if (g_Telqua.close) g_Telqua.close();
  if (g_Brevix.close) g_Brevix.close();
  Pump();
}

std::vector<Box> MainWindowTest::Boxes() {
  std::lock_guard<std::mutex> lock(m_boxLock);
  return m_boxes;
}

void MainWindowTest::Pump() { PlatformPumpMessages(); }

std::string MainWindowTest::Artifact(const char* name) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + name;
}

}  // namespace apptest
