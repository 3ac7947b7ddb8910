// A test host for libTelqua.so: a copy of the library in a fresh program folder (so its preset file
// and the host's settings file land there), loaded as the program loads it, driven through its
// exports and through the layer's input path, with helpers that find the window's controls.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "tests/telqua/TelquaLibrary.h"

namespace telquatest {

using Exports = TelquaLibrary;

// The program folder of the whole test program: the library copy, a link to the built resources,
// and whatever the library writes.
class HostFolder {
 public:
  static HostFolder& Get() {
    static HostFolder folder;
    return folder;
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  HostFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-telqua-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    std::filesystem::create_directory_symlink(std::string(ORV_BIN_DIR) + "/resources", path_ + "/resources");
    std::filesystem::copy_file(std::string(ORV_BIN_DIR) + "/libTelqua.so", path_ + "/libTelqua.so");
  }
  ~HostFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path_;
};

inline Exports& Lib() {
  static Exports lib;
  if (lib.handle != nullptr) return lib;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  HostFolder& folder = HostFolder::Get();
  SetProgramFolderUtf8(folder.path());
  lib.Load(folder / "libTelqua.so");
  return lib;
}

inline void Pump() {
  PlatformPumpMessages();
}

inline std::string ArtifactPath(const char* fileName) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + fileName;
}

// Top-level windows by caption, and controls by id below a window (depth first).
inline HWND FindTopLevel(const char* caption) {
  return FindWindowA(nullptr, caption);
}

inline HWND FindDescendant(HWND root, int id) {
  for (HWND child = GetWindow(root, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == id) return child;
    if (HWND below = FindDescendant(child, id)) return below;
  }
  return nullptr;
}

inline std::string TextOf(HWND h) {
  char text[256] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

inline bool HasStyle(HWND h, DWORD style) {
  return (static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & style) == style;
}

// Clicks apart in time, so that no two make a double click.
inline DWORD NextClickTime() {
  static DWORD time = 30000000;
  time += 10000;
  return time;
}

inline POINT CentreOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void ClickScreen(POINT p, int button = 0) {
  const DWORD time = NextClickTime();
  TestInputMouseMove(p.x, p.y, time);
  TestInputMouseButton(p.x, p.y, button, true, time);
  TestInputMouseButton(p.x, p.y, button, false, time + 50);
  Pump();
}

inline void Click(HWND control) {
  ASSERT_NE(control, nullptr);
  ClickScreen(CentreOf(control));
}

// A point relative to the window rectangle.
inline POINT WindowPoint(HWND h, int x, int y) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{r.left + x, r.top + y};
}

inline COLORREF ClientPixel(HWND h, int x, int y) {
  UpdateWindow(h);
  Pump();
  HDC dc = GetDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

inline void PressKey(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

}  // namespace telquatest
