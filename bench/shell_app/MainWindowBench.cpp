// Start to first paint of the main window, headless: the whole start-up (libraries, settings,
// frame, tabs and pages, speech, key data, catalogue thread) until the window has painted, beside
// the same dialog template made and painted as a plain dialog with nothing started.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/user/MessageBox.h"
#include "shell/app/Globals.h"
#include "shell/app/LibraryBinding.h"
#include "shell/app/OrvaneDlg.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the build's libraries, resources registered from the build, and
// settings whose catalogue server refuses connections, so the catalogue thread ends at once.
class BenchProgram {
 public:
  BenchProgram() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (fs::temp_directory_path() / "orv-bench-main-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    SetProgramFolderUtf8(ORV_BIN_DIR);
    AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane");
    for (const char* library : {"libTelqua.so", "libBrevix.so", "libquorbel.so"}) {
      fs::create_symlink(fs::path(ORV_BIN_DIR) / library, fs::path(folder_) / library);
    }
    SetProgramFolderUtf8(folder_);
    const std::string ini = folder_ + "/Quenzo.ini";
    WritePrivateProfileStringA("Ardento", "广告制作参数访问路径", "http://127.0.0.1:9/mp3web/testjson/", ini.c_str());
    SetSkinProfile(SkinProfile{});  // the program's windows take the kit's standard looks
    ResetSkinSettings();
    PlatformSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
  }
  ~BenchProgram() { fs::remove_all(folder_); }

 private:
  std::string folder_;
};

void Setup() { static BenchProgram program; }

void BM_MainWindowStartToFirstPaint(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    COrvaneDlg dlg;
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    state.PauseTiming();
    if (!dlg.IsStarted()) state.SkipWithError("the start-up ended early");
    dlg.Teardown();
    dlg.DestroyWindow();
    g_Telqua.close();
    g_Brevix.close();
    PlatformPumpMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowStartToFirstPaint)->Unit(benchmark::kMillisecond);

// The reference: the same template as a plain dialog, shown and painted.
void BM_ReferencePlainDialogFirstPaint(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    CDialog dlg(COrvaneDlg::IDD);
    dlg.Create(COrvaneDlg::IDD, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();
    state.PauseTiming();
    dlg.DestroyWindow();
    PlatformPumpMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReferencePlainDialogFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
