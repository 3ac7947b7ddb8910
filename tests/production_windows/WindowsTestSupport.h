// Shared helpers of the production window tests: the headless display, clicks that never pair up
// into double clicks, and pictures beside the other test artifacts.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"

namespace prodtest {

inline void UseHeadlessDisplay() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetProgramFolderUtf8(ORV_SOURCE_DIR);
}

inline void Pump() { PlatformPumpMessages(); }

// A click at a screen point, timed well apart from the one before, so two clicks on the same
// place stay two single clicks.
inline void Click(int x, int y, int button = 0) {
  static DWORD time = GetTickCount() + 1000000;
  time += 10000;
  TestInputMouseMove(x, y, time);
  TestInputClick(x, y, button, time);
}

inline void ClickClient(HWND window, int x, int y, int button = 0) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  Click(p.x, p.y, button);
}

// Opens a drop-down box by a click on its field and clicks line `line` of its list.
inline void ChooseLine(HWND box, int line) {
  RECT field;
  GetWindowRect(box, &field);
  Click((field.left + field.right) / 2, (field.top + field.bottom) / 2);
  Pump();
  const int top = static_cast<int>(SendMessageA(box, CB_GETTOPINDEX, 0, 0));
  const int height = static_cast<int>(SendMessageA(box, CB_GETITEMHEIGHT, 0, 0));
  Click((field.left + field.right) / 2, static_cast<int>(field.bottom) + 2 + (line - top) * height + height / 2);
  Pump();
}

inline void Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
}

inline std::string ArtifactPath(const char* fileName) { return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + fileName; }

// A 32-bit top-down picture with a memory DC drawing on it, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || !dc.CreateCompatibleDC(nullptr)) return;
    old_ = dc.SelectObject(bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
  }
  ~Canvas() {
    if (old_ != nullptr) dc.SelectObject(old_);
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool Ok() const { return old_ != nullptr; }

  HBITMAP bitmap = nullptr;
  CDC dc;

 private:
  HGDIOBJ old_ = nullptr;
};

}  // namespace prodtest
