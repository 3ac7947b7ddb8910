// Shared fixture of the skinned dialog and frame tests: the test module, modeless
// dialogs from its templates and pixel reads of window surfaces.
#pragma once

#include <functional>
#include <memory>

#include "SkinHostProfiles.h"
#include "SkinTestSupport.h"
#include "common/FxMessages.h"
#include "common/PrivateNotify.h"
#include "resources/skintest-dialog/SkinTestDialogIds.h"
#include "skin/paint/SkinSettings.h"
#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

namespace dialogtest {

// The colour at (x, y) of a fill painted alone on a 512 x 512 memory context.
COLORREF Reference(int x, int y, const std::function<void(HDC)>& paint) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 512, 512);
  HGDIOBJ old = SelectObject(mem, bitmap);
  paint(mem);
  COLORREF c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

class TestDialog : public CSkinDialog {
 public:
  explicit TestDialog(UINT id) : CSkinDialog(id, nullptr) {}
};

// A dialog that wears the frame skin as the system's dialogs do, and records what its frame
// tells it instead of acting on it.
class FrameDialog : public CSkinDialog {
 public:
  FrameDialog(UINT id, bool notify) : CSkinDialog(id, nullptr), notify_(notify) {}

  struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Notice> notices;
  int closes = 0;
  CSkinFrame frame;

 protected:
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    AllowDragMove(FALSE);
    frame.InitSkin("");
    frame.AttachDialog(this);
    frame.m_bNotifyOwner = notify_ ? 1 : 0;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return TRUE;
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PRIVATE_NOTIFY || msg == WM_FX_SKINCMD) {
      notices.push_back(Notice{msg, wParam, lParam});
      return 0;
    }
    if (msg == WM_CLOSE) {
      ++closes;
      return 0;
    }
    return CSkinDialog::WindowProc(msg, wParam, lParam);
  }

 private:
  bool notify_;
};

class DialogTest : public ::testing::Test {
 public:
  static COLORREF WindowPixel(HWND h, int x, int y) {
    UpdateWindow(h);
    skintest::Pump();
    HDC dc = GetWindowDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }

 protected:
  void SetUp() override {
    skintest::UseTestResources("skintest-dialog");
    UseProfileOf(SkinHost::Orvane);
    ResetSkinSettings();
  }
  void TearDown() override {
    for (auto& d : dialogs_) {
      if (IsWindow(d->m_hWnd)) d->DestroyWindow();
    }
    dialogs_.clear();
    for (auto& d : framed_) {
      if (IsWindow(d->m_hWnd)) d->DestroyWindow();
    }
    framed_.clear();
    for (HWND h : belows_) DestroyWindow(h);
    belows_.clear();
    skintest::DrainQueue();
    UseProfileOf(SkinHost::Orvane);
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

  static POINT ScreenOfClient(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }

  // A shown dialog with the frame skin at (x, y), window size w x h.
  FrameDialog& OpenFramed(UINT id, bool notify, int x, int y, int w, int h) {
    framed_.push_back(std::make_unique<FrameDialog>(id, notify));
    FrameDialog& d = *framed_.back();
    EXPECT_TRUE(d.Create(id, nullptr));
    ::SetWindowPos(d.m_hWnd, nullptr, x, y, w, h, SWP_NOZORDER);
    d.ShowWindow(SW_SHOW);
    skintest::Pump();
    return d;
  }

  std::vector<std::unique_ptr<TestDialog>> dialogs_;
  std::vector<std::unique_ptr<FrameDialog>> framed_;
  std::vector<HWND> belows_;
};

}  // namespace dialogtest
