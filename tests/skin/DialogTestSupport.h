// Shared fixture of the skinned dialog, frame and tray tests: the test module, modeless
// dialogs from its templates and pixel reads of window surfaces.
#pragma once

#include <memory>

#include "SkinTestSupport.h"
#include "skin/controls/SkinHost.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinSettings.h"

namespace dialogtest {

constexpr UINT kFullDialog = 100;    // every caption box, resizable, two edit fields
constexpr UINT kPlainDialog = 101;   // caption and close only
constexpr UINT kClientDialog = 102;  // a bare popup
constexpr int kFirstEdit = 1001;
constexpr int kSecondEdit = 1002;
constexpr UINT kTileBitmap = 201;  // 16 x 16, red marker pixel at (0, 0), blue elsewhere
constexpr UINT kBigBitmap = 202;   // 200 x 200, yellow marker at (0, 0), green elsewhere

class TestDialog : public CSkinDialog {
 public:
  explicit TestDialog(UINT id) : CSkinDialog(id, nullptr) {}
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::UseTestResources("skintest-dialog");
    SetSkinHost(SkinHost::Orvane);
    ResetSkinSettings(SkinHost::Orvane);
  }
  void TearDown() override {
    for (auto& d : dialogs_) {
      if (IsWindow(d->m_hWnd)) d->DestroyWindow();
    }
    dialogs_.clear();
    for (HWND h : belows_) DestroyWindow(h);
    belows_.clear();
    skintest::DrainQueue();
    SetSkinHost(SkinHost::Orvane);
  }

  // A shown modeless dialog placed at (x, y) with the window size w x h.
  TestDialog& Open(UINT id, int x, int y, int w, int h) {
    dialogs_.push_back(std::make_unique<TestDialog>(id));
    TestDialog& d = *dialogs_.back();
    EXPECT_TRUE(d.Create(id, nullptr));
    ::SetWindowPos(d.m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER);
    d.ShowWindow(SW_SHOW);
    skintest::Pump();
    return d;
  }

  // A plain popup filled with one colour, to sit below a transparent window.
  HWND Below(int x, int y, int w, int h) {
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, "DialogTestBelow", &wc)) {
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "DialogTestBelow";
      wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
      RegisterClassA(&wc);
    }
    HWND below = CreateWindowExA(0, "DialogTestBelow", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr,
                                 nullptr, nullptr, nullptr);
    belows_.push_back(below);
    return below;
  }

  static COLORREF ClientPixel(HWND h, int x, int y) {
    UpdateWindow(h);
    skintest::Pump();
    HDC dc = GetDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }

  static COLORREF WindowPixel(HWND h, int x, int y) {
    UpdateWindow(h);
    skintest::Pump();
    HDC dc = GetWindowDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }

  static POINT ScreenOfClient(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }

  std::vector<std::unique_ptr<TestDialog>> dialogs_;
  std::vector<HWND> belows_;
};

}  // namespace dialogtest
