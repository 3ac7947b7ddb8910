// Scratch folders, produced advertisements made with sox and LAME, and a stand-in main window that
// records the reports it is sent, for the page tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "platform/Platform.h"
#include "platform/base/Path.h"
#include "tests/clips/ClipsTestSupport.h"

namespace pagestest {

using clipstest::ReadBytes;
using clipstest::RunTool;
using clipstest::WriteBytes;

// A tone of `seconds` encoded by LAME with `options` into the file at programPath (program text); false when sox or lame is missing.
inline bool MakeProducedMp3(const std::string& programPath, int rate, int channels, double seconds,
                            const std::string& options = "-b 128") {
  const std::string path = PathToNative(programPath.c_str());
  const std::string wav = path + ".wav";
  const bool made = RunTool("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
                            wav + "' synth " + std::to_string(seconds) + " sine 300-900 tremolo 3 60") &&
                    RunTool("lame --quiet " + options + " '" + wav + "' '" + path + "'");
  std::remove(wav.c_str());
  return made;
}

inline std::string ArtifactPath(const char* fileName) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + fileName;
}

// path in program text.
inline bool Exists(const std::string& path) {
  return ::access(PathToNative(path.c_str()).c_str(), F_OK) == 0;
}

// A top-level window standing in for the main window: each WM_PRIVATE_NOTIFY it receives is kept
// (code, detail), and `onNotice` runs while the sender waits.
class FakeMainWindow {
 public:
  struct Notice {
    WPARAM code;
    LPARAM detail;
  };

  FakeMainWindow() {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "PagesTestMain";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowExA(0, "PagesTestMain", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Current() = this;
  }
  ~FakeMainWindow() {
    Current() = nullptr;
    DestroyWindow(hwnd_);
  }
  FakeMainWindow(const FakeMainWindow&) = delete;
  FakeMainWindow& operator=(const FakeMainWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  std::vector<Notice> notices;
  std::function<void(WPARAM, LPARAM)> onNotice;

  // Pumps until `done` holds; false after a generous deadline.
  static bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    for (int i = 0; i < seconds * 1000; ++i) {
      PlatformPumpMessages();
      if (done()) return true;
      Sleep(1);
    }
    return false;
  }

  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> codes;
    for (const Notice& n : notices) codes.push_back(n.code);
    return codes;
  }

 private:
  static FakeMainWindow*& Current() {
    static FakeMainWindow* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PRIVATE_NOTIFY && Current() != nullptr) {
      Current()->notices.push_back({w, l});
      if (Current()->onNotice) Current()->onNotice(w, l);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  }

  HWND hwnd_ = nullptr;
};

}  // namespace pagestest
