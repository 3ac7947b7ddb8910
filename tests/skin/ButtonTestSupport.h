// A visible parent window for the button and balloon tip tests: two-coloured background, clicks and
// commands recorded, and a message pump that pre-translates as the program's loops do.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "SkinHostProfiles.h"
#include "SkinTestSupport.h"
#include "platform/afx/WndClass.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "resources/skintest-button/SkinTestButtonIds.h"
#include "tests/support/WaitUntil.h"

namespace buttontest {

// Colours of the test artwork (COLORREF).
constexpr COLORREF kIconInColour = 0x3264C8;   // RGB(200, 100, 50)
constexpr COLORREF kIconOutColour = 0x3CB428;  // RGB(40, 180, 60)
constexpr COLORREF kBitmapInColour = 0xC80000;
constexpr COLORREF kBitmapOutColour = 0x009600;

// The parent's background: left half and right half.
constexpr COLORREF kParentLeft = 0x2040C0;
constexpr COLORREF kParentRight = 0x30A050;
constexpr int kParentX = 100, kParentY = 100, kParentW = 400, kParentH = 300;

class ParentWnd : public CWnd {
 public:
  // Called on every BN_CLICKED from a child, with its id.
  std::function<void(int)> onClicked;
  std::vector<UINT> commands;
  std::vector<std::pair<int, UINT>> notices;  // (id, code) of every control notice

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Reflection first, as the class library does, then the record.
    CWnd::OnCommand(wParam, lParam);
    if (lParam == 0) {
      commands.push_back(LOWORD(wParam));
      return TRUE;
    }
    notices.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (HIWORD(wParam) == BN_CLICKED && onClicked) onClicked(LOWORD(wParam));
    return TRUE;
  }

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(0, 0, rc.Width() / 2, rc.Height(), kParentLeft);
    dc.FillSolidRect(rc.Width() / 2, 0, rc.Width() - rc.Width() / 2, rc.Height(), kParentRight);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

// Dispatches the queue; every message is offered to the windows' PreTranslateMessage first.
inline void PumpTranslated() {
  MSG m;
  for (int n = 0; n < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (m.message == WM_QUIT) break;
    if (AfxPreTranslateMessage(&m, nullptr)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

inline void SleepMs(int ms) {
  struct timespec ts {
    0, ms * 1000L * 1000L
  };
  nanosleep(&ts, nullptr);
}

// Pumps until done().
inline bool PumpUntil(const std::function<bool()>& done) {
  const bool held = testwait::Until(done, [] { PumpTranslated(); });
  PumpTranslated();
  return held;
}

// Pumps for at least `ms` milliseconds: a span in which something is not to happen.
inline void PumpFor(int ms) {
  for (int waited = 0; waited < ms; waited += 2) {
    PumpTranslated();
    SleepMs(2);
  }
  PumpTranslated();
}

class ButtonFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite() { skintest::UseTestResources("skintest-button"); }

  void SetUp() override {
    UseProfileOf(SkinHost::Orvane);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW));
    ASSERT_TRUE(parent.CreateEx(0, cls, "button tests", WS_POPUP | WS_VISIBLE, kParentX, kParentY, kParentW,
                                kParentH, nullptr, nullptr));
    SetActiveWindow(parent.m_hWnd);
    TestInputMouseMove(kParentX + kParentW - 5, kParentY + kParentH - 5);
    PumpTranslated();
  }

  void TearDown() override {
    if (parent.m_hWnd != nullptr) parent.DestroyWindow();
    skintest::DrainQueue();
    UseProfileOf(SkinHost::Orvane);
  }

  // A child of the parent made with the platform's button class.
  HWND MakeButton(const char* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND b =
        CreateWindowExA(0, "Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h,
                        parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(b, nullptr);
    return b;
  }

  static POINT ScreenAt(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }

  static void MoveTo(HWND h, int x, int y) {
    POINT p = ScreenAt(h, x, y);
    TestInputMouseMove(p.x, p.y);
    PumpTranslated();
  }

  static void ClickAt(HWND h, int x, int y) {
    POINT p = ScreenAt(h, x, y);
    TestInputMouseMove(p.x, p.y);
    TestInputClick(p.x, p.y);
    PumpTranslated();
  }

  // The pixel of a window's client point as it is on the surface, after pending paints.
  static COLORREF PixelOf(HWND h, int x, int y) {
    UpdateWindow(h);
    HDC dc = GetDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c & 0xFFFFFF;
  }

  // How many pixels of the client rectangle have exactly that colour.
  static int CountColour(HWND h, COLORREF colour) {
    UpdateWindow(h);
    RECT rc;
    GetClientRect(h, &rc);
    HDC dc = GetDC(h);
    int n = 0;
    for (int y = 0; y < rc.bottom; ++y) {
      for (int x = 0; x < rc.right; ++x) n += (GetPixel(dc, x, y) & 0xFFFFFF) == colour ? 1 : 0;
    }
    ReleaseDC(h, dc);
    return n;
  }

  ParentWnd parent;
};

}  // namespace buttontest
