// A waveform view on an owner window, headless, with tracks made up for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "production/waveview/mydrawview.h"
#include "common/PrivateNotify.h"

namespace wavetest {

// A headless test fixture for the waveform view. Each test gets a fresh popup owner window whose
// class, registered once per suite, records every private notification into a shared list that
// SetUp clears. MakeView builds a view the way the pages do, filled with a made-up peak index, and
// keeps it in `views`. TearDown deletes those views before it destroys the owner. Repaint, Pixel
// and Screen let tests paint the view and read back its pixels and positions.
struct Notice {
  WPARAM code;
  LPARAM block;
};

// A function-local static, so it is shared by every test and keeps entries until SetUp clears it.
inline std::vector<Notice>& Notices() {
  static std::vector<Notice> notices;
  return notices;
}

inline LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PRIVATE_NOTIFY) Notices().push_back({w, l});
  return DefWindowProcA(h, m, w, l);
}

inline std::string ArtifactPath(const char* name) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + name;
}

class WaveViewTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // The last argument 0 leaves any SDL_VIDEODRIVER already set in the environment untouched.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetProgramFolderUtf8(ORV_SOURCE_DIR);
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "WaveViewOwner";
    RegisterClassA(&wc);
  }

  void SetUp() override {
    owner = CreateWindowExA(0, "WaveViewOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 520, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    Notices().clear();
  }

  void TearDown() override {
    // Views go before the owner. A test that destroys the owner itself sets `owner` to nullptr, so
    // it is not destroyed twice.
    for (mydrawview* v : views) delete v;
    views.clear();
    if (owner != nullptr) DestroyWindow(owner);
    PlatformPumpMessages();
  }

  // A view as the pages make it: scroll sizes, fields, window, fonts, track, selection, repaint.
  mydrawview* MakeView(int blocks, RECT rc, float zoom = 1.0f, int channels = 2) {
    auto* v = new mydrawview;
    views.push_back(v);
    v->zoom = zoom;
    v->SetScrollSizes(MM_TEXT, CSize(100, 10));
    v->ownerWnd = owner;
    v->rate = 44100;
    v->channels = channels;
    // Each block is 1152 samples at 44100 Hz. Integer division truncates, so 300 blocks gives
    // 345600 / 44100 = 7 seconds.
    v->seconds = blocks * 1152 / 44100;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rc, CWnd::FromHandle(owner), 2008));
    v->CreateFonts(false);
    if (blocks > 0) {
      PeakIndex index;
      for (int b = 0; b < blocks; ++b) {
        // A swelling tone on the left, a steady one on the right.
        index.Append(b * 417, b * 4608, static_cast<std::int16_t>(2000 + (b * 37) % 9000),
                     static_cast<std::int16_t>(channels > 1 ? 4000 : 0));
      }
      v->SetBlocks(std::move(index));
      // Scroll width grows with zoom below 1: 300 blocks at zoom 0.5 gives 620.
      v->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(blocks / zoom) + 20, 80));
      v->selStart = 0;
      v->selEnd = blocks - 1;
    }
    Repaint(v);
    return v;
  }

  static void Repaint(mydrawview* v) {
    v->Invalidate();
    v->UpdateWindow();
    // Pumping makes sure the paint has run before a test reads pixels.
    PlatformPumpMessages();
  }

  static COLORREF Pixel(mydrawview* v, int x, int y) {
    HDC dc = GetDC(v->m_hWnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(v->m_hWnd, dc);
    return c;
  }

  // A client point of the view in screen coordinates.
  static POINT Screen(mydrawview* v, int x, int y) {
    POINT p{x, y};
    ClientToScreen(v->m_hWnd, &p);
    return p;
  }

  HWND owner = nullptr;
  std::vector<mydrawview*> views;
};

}  // namespace wavetest
