// Headless window tests with the test module's resources and small stand-in control classes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "resources/test/ids.h"

namespace afxtest {

// An id that no table of the test modules holds.
constexpr UINT kMissingId = 999;

constexpr UINT kBmGetCheck = 0x00F0, kBmSetCheck = 0x00F1, kBmSetStyle = 0x00F4;

// A push button that answers as the dialog manager expects and reports clicks to its parent.
inline LRESULT CALLBACK ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE:
      return (GetWindowLongA(h, GWL_STYLE) & 0xF) == 1 ? 0x10 : 0x20;
    case kBmSetStyle:
      SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((GetWindowLongA(h, GWL_STYLE) & ~0xF) | (w & 0xF)));
      return 0;
    case kBmGetCheck:
      return GetWindowLongPtrA(h, GWLP_USERDATA);
    case kBmSetCheck:
      SetWindowLongPtrA(h, GWLP_USERDATA, static_cast<LONG_PTR>(w));
      return 0;
    case WM_SETFONT:
      SetPropA(h, "font", reinterpret_cast<HANDLE>(w));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetPropA(h, "font"));
    default:
      return DefWindowProcA(h, m, w, l);
  }
}

inline LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_GETDLGCODE) return 0x8 | 0x80;  // has selection, wants characters
  return DefWindowProcA(h, m, w, l);
}

inline HINSTANCE Module() {
  return GetModuleHandleA(nullptr);
}

class AfxTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetProgramFolderUtf8(ORV_SOURCE_DIR);
    ASSERT_TRUE(AfxRegisterModuleResources(Module(), "test"));
    static bool registered = false;
    if (registered) return;
    registered = true;
    const struct {
      const char* name;
      WNDPROC proc;
    } classes[] = {{"TestButton", ButtonProc}, {"TestEdit", EditProc}, {"TestStatic", DefWindowProcA}};
    for (const auto& c : classes) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = c.proc;
      wc.lpszClassName = c.name;
      RegisterClassA(&wc);
    }
  }

  void TearDown() override {
    PlatformPumpMessages();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
};

}  // namespace afxtest
