/*
 * Runs the update dialog headless in a scratch program folder. A hidden hub window stands in as
 * the main window and hands the download's private notices to the dialog. The thread starter and
 * hand-over services are injected, so workers run on std::threads the fixture keeps, and the
 * updater start and program close are only recorded. SetUp registers the resources from the source
 * folder before switching the program folder to the scratch one. TearDown joins every worker while
 * pumping, then destroys the windows and restores the previous folder.
 */
#include "tests/shell_update/UpdateTestSupport.h"

#include <chrono>
#include <cstdlib>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "program/Globals.h"
#include "program/ProgramVersion.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "util/IniFile.h"
#include "webdata/UpdateCrypto.h"

namespace updatetest {

namespace {

// Set in SetUp and cleared in TearDown before the dialog is destroyed, so a notice arriving after
// that goes to DefWindowProcA instead of a dead dialog.
CUpdateDlg* g_routed = nullptr;

// The main window's part: the download's notices go to the update dialog.
LRESULT CALLBACK HubProc(HWND h, UINT msg, WPARAM code, LPARAM detail) {
  // Any other private-notify code is swallowed with 0 as long as a dialog is routed.
  if (msg == WM_PRIVATE_NOTIFY && g_routed) {
    if (code == PN_UPDATE_LENGTH) g_routed->OnLength(detail);
    if (code == PN_UPDATE_PROGRESS) g_routed->OnProgress(detail);
    if (code == PN_UPDATE_RESULT) g_routed->OnResult(detail);
    return 0;
  }
  return DefWindowProcA(h, msg, code, detail);
}

}  // namespace

void Pump() { PlatformPumpMessages(); }

bool PumpUntil(const std::function<bool()>& condition) {
  // Sixty seconds at about 2 ms per round, pumping each time, so notices posted by workers get
  // handled while the condition is checked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PlatformPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string Artifact(const char* name) { return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + name; }

std::string Sha256Of(const std::string& bytes) {
  ScratchFolder dir;
  // The digest helper takes a file, so the bytes go through a file in a scratch folder that lives
  // only for this call.
  WriteFile(dir.File("bytes"), bytes);
  return Sha256HexOfFile(dir.File("bytes"));
}

void ClickOn(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
}

void UpdateDlgTest::SetUp() {
  // Overwrite flag 0 keeps a video driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  m_previousFolder = ProgramFolderUtf8();
  // The resources are found under the source folder, so the program folder points there only while
  // they are registered, and then moves to the scratch folder.
  SetProgramFolderUtf8(ORV_SOURCE_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(GetModuleHandleA(nullptr), "Orvane"));
  SetProgramFolderUtf8(m_folder.Path());
  LoadVersionSettings();
  // Offers made with version 9 then meet a known latest version of 9.
  g_nLatestVersion = 9;

  WNDCLASSA wc{};
  // A window class is registered once per process; later SetUps reuse it.
  if (!GetClassInfoA(nullptr, "UpdateTestHub", &wc)) {
    wc.lpfnWndProc = HubProc;
    wc.lpszClassName = "UpdateTestHub";
    RegisterClassA(&wc);
  }
  m_hub = CreateWindowExA(0, "UpdateTestHub", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_hMainWnd = m_hub;
  g_routed = &m_dlg;

  // Each started worker is counted and kept so TearDown can join it instead of leaving it
  // detached.
  m_dlg.SetThreadStarter([this](AFX_THREADPROC proc, LPVOID parameter) {
    ++m_threadsStarted;
    m_threads.emplace_back([proc, parameter] { proc(parameter); });
  });
  // Busy reads the program's global flag; the updater start only records the path and reports
  // m_startSucceeds; a close only counts.
  m_dlg.SetHandOverServices(HandOverServices{
      [] { return g_bBusy.load() != 0; },
      [this](const std::string& path) {
        m_updaterStarts.push_back(path);
        return m_startSucceeds;
      },
      [this] { ++m_closes; }});
  ASSERT_TRUE(m_dlg.Create(CUpdateDlg::IDD, nullptr));
  ::SetForegroundWindow(m_dlg.m_hWnd);
  m_dlg.ShowWindow(SW_HIDE);
}

void UpdateDlgTest::TearDown() {
  // Workers must be gone before the hub and dialog they post to are destroyed.
  WaitForDownloads();
  g_routed = nullptr;
  m_dlg.DestroyWindow();
  DestroyWindow(m_hub);
  g_hMainWnd = nullptr;
  Pump();
  SetProgramFolderUtf8(m_previousFolder);
}

void UpdateDlgTest::Offer(const std::string& url, const std::string& sha256) {
  m_dlg.Offer(url.c_str(), sha256.c_str(), 8, 9);
  Pump();
}

// The workers end once their last notice has been handled, which needs this thread's queue.
void UpdateDlgTest::WaitForDownloads() {
  // A worker ends only after this thread has handled its last notice, so joining it here directly
  // could block forever; a helper thread joins while this thread pumps until the helper signals
  // done.
  for (auto& t : m_threads) {
    std::atomic<bool> done{false};
    std::thread waiter([&] {
      t.join();
      done = true;
    });
    PumpUntil([&] { return done.load(); });
    waiter.join();
  }
  m_threads.clear();
}

std::string UpdateDlgTest::Text() const { return m_dlg.GetText().GetString(); }

std::string UpdateDlgTest::Setting(const char* key) const {
  char value[CIniFile::kStringSize] = "";
  CIniFile().GetString(kSettingsSection, key, kSettingsFile, value);
  return value;
}

}  // namespace updatetest
