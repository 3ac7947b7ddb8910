// The effects window compiled into the test program with an engine of its own, for what the
// library's exports cannot reach: the pages and the about box that the window gives no window,
// and pictures of several windows side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "telqua/engine/FxEngine.h"
#include "telqua/window/TelquaSkinProfile.h"
#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "platform/gdi/ImageFile.h"
#include "skin/paint/SkinSettings.h"

namespace inprocess {

inline void Pump() {
  PlatformPumpMessages();
}

inline std::string ArtifactPath(const char* fileName) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + fileName;
}

class InProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetProgramFolderUtf8(ORV_BIN_DIR);
    SetSkinProfile(TelquaSkinProfile());
    ResetSkinSettings();
  }
  void SetUp() override {
    engine_.Begin(std::string(ORV_BIN_DIR));
    engine_.Init(44100, 2, 0);
    Pump();
  }
  void TearDown() override {
    engine_.Close();
    Pump();
  }

  FxEngine engine_;
};

// A plain popup that holds a child page made from its template; a class-library window, so that
// its owner-drawn children are reflected their drawing.
class PageHost {
 public:
  PageHost(int x, int y, int width, int height) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "TelquaPageHost", &wc)) {
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "TelquaPageHost";
      wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
      RegisterClassA(&wc);
    }
    hwnd = CreateWindowExA(0, "TelquaPageHost", "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                           nullptr, nullptr);
    wnd_.SubclassWindow(hwnd);
  }
  ~PageHost() {
    wnd_.UnsubclassWindow();
    DestroyWindow(hwnd);
  }
  CWnd* Wnd() { return &wnd_; }
  HWND hwnd;

 private:
  CWnd wnd_;
};

// Puts pictures next to each other (tops aligned, 8 pixels apart) into one picture.
inline bool ComposeSideBySide(const std::vector<std::string>& pictures, const std::string& path) {
  std::vector<HBITMAP> bitmaps;
  int width = 8, height = 0;
  for (const std::string& part : pictures) {
    HBITMAP b = GdiLoadBitmapFile(part.c_str());
    if (b == nullptr) return false;
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    width += bm.bmWidth + 8;
    height = std::max(height, static_cast<int>(bm.bmHeight) + 16);
    bitmaps.push_back(b);
  }
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP sheet = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldSheet = SelectObject(canvas, sheet);
  RECT all{0, 0, width, height};
  HBRUSH back = CreateSolidBrush(RGB(236, 236, 236));
  FillRect(canvas, &all, back);
  DeleteObject(back);
  HDC part = CreateCompatibleDC(screen);
  int x = 8;
  for (HBITMAP b : bitmaps) {
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    HGDIOBJ old = SelectObject(part, b);
    BitBlt(canvas, x, 8, bm.bmWidth, bm.bmHeight, part, 0, 0, SRCCOPY);
    SelectObject(part, old);
    DeleteObject(b);
    x += bm.bmWidth + 8;
  }
  DeleteDC(part);
  SelectObject(canvas, oldSheet);
  const bool saved = GdiSaveBitmapPng(sheet, path.c_str()) != FALSE;
  DeleteObject(sheet);
  DeleteDC(canvas);
  ReleaseDC(nullptr, screen);
  return saved;
}

// A window's picture in a file of its own beside `path`, for ComposeSideBySide.
inline std::string SavePart(HWND window, const std::string& path, int index) {
  const std::string part = path + "." + std::to_string(index) + ".png";
  return PlatformSaveWindowPng(window, part.c_str()) ? part : std::string();
}

// Saves windows next to each other as one picture.
inline bool SaveSideBySide(const std::vector<HWND>& windows, const std::string& path, std::vector<std::string> earlier = {}) {
  std::vector<std::string> parts = std::move(earlier);
  for (HWND w : windows) parts.push_back(SavePart(w, path, static_cast<int>(parts.size())));
  const bool saved = ComposeSideBySide(parts, path);
  for (const std::string& part : parts) std::remove(part.c_str());
  return saved;
}

}  // namespace inprocess
