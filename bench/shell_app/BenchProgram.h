// A program folder for the main window's benchmarks: the build's libraries, resources registered
// from the build, and settings whose catalogue server refuses connections, so the catalogue thread
// ends at once.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/user/MessageBox.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "shell/app/OrvaneDlg.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

namespace benchprogram {

namespace fs = std::filesystem;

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

inline void Setup() { static BenchProgram program; }

// Ends a started main window and the libraries it bound, as its close path does.
inline void CloseMainWindow(COrvaneDlg& dlg) {
  dlg.Teardown();
  dlg.DestroyWindow();
  g_Telqua.close();
  g_Brevix.close();
  PlatformPumpMessages();
}

}  // namespace benchprogram
