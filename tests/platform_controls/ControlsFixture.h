// A visible parent window that records what its controls send it, and input helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/display/TestInput.h"

struct Sent {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DRAWITEMSTRUCT draw{};
  MEASUREITEMSTRUCT measure{};
};

class ControlsTest : public ::testing::Test {
 public:
  inline static ControlsTest* current = nullptr;
  std::vector<Sent> sent;
  std::function<LRESULT(UINT, WPARAM, LPARAM, bool*)> handler;
  HWND parent = nullptr;

  static LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ControlsTest* t = current;
    if (t != nullptr && h == t->parent) {
      Sent s{m, w, l};
      if (m == WM_DRAWITEM) s.draw = *reinterpret_cast<DRAWITEMSTRUCT*>(l);
      if (m == WM_MEASUREITEM) s.measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      if (m == WM_COMMAND || m == WM_DRAWITEM || m == WM_MEASUREITEM || m == WM_NOTIFY ||
          m == WM_MENUSELECT || m == WM_INITMENUPOPUP || m == WM_ENTERMENULOOP || m == WM_EXITMENULOOP ||
          m == WM_MENUCHAR || m == WM_CTLCOLORSTATIC || m == WM_CTLCOLOREDIT || m == WM_CTLCOLORBTN ||
          m == WM_LBUTTONDOWN || m == WM_HSCROLL || m == WM_VSCROLL)
        t->sent.push_back(s);
      if (t->handler) {
        bool handled = false;
        LRESULT r = t->handler(m, w, l, &handled);
        if (handled) return r;
      }
      if (m == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 20;
        reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemWidth = 90;
        return TRUE;
      }
    }
    return DefWindowProcA(h, m, w, l);
  }

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "ControlsTestParent";
    RegisterClassA(&wc);
  }

  void SetUp() override {
    current = this;
    parent = CreateWindowExA(0, "ControlsTestParent", "controls", WS_POPUP | WS_VISIBLE, 100, 100, 480, 360,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    SetActiveWindow(parent);
    Pump();
  }

  void TearDown() override {
    handler = nullptr;
    if (IsWindow(parent)) DestroyWindow(parent);
    Pump();
    ReleaseCapture();
    current = nullptr;
  }

  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
            DWORD ex = 0) {
    HWND c = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(c, nullptr) << cls;
    return c;
  }

  static void Pump() { PlatformPumpMessages(); }

  // Screen point of a client point of `h`.
  static POINT At(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }
  static POINT Center(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    return At(h, rc.right / 2, rc.bottom / 2);
  }
  static void Click(POINT p) {
    TestInputMouseMove(p.x, p.y);
    TestInputClick(p.x, p.y);
    Pump();
  }
  static void Key(UINT vk) {
    TestInputKey(vk, true);
    TestInputKey(vk, false);
    Pump();
  }
  static void CtrlKey(UINT vk) {
    TestInputKey(VK_CONTROL, true);
    Key(vk);
    TestInputKey(VK_CONTROL, false);
    Pump();
  }
  // Types text: ASCII through the keys, the rest as text input (UTF-8).
  static void Type(const char* ascii) {
    for (const char* c = ascii; *c; ++c) {
      UINT vk = (*c >= 'a' && *c <= 'z') ? static_cast<UINT>(*c - 'a' + 'A') : static_cast<UINT>(*c);
      Key(vk);
    }
  }

  // Text input arrives from the display as UTF-8, while program literals are GB18030.
  static const char* Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

  std::vector<int> Commands(HWND from) const {
    std::vector<int> codes;
    for (const Sent& s : sent)
      if (s.msg == WM_COMMAND && reinterpret_cast<HWND>(s.lParam) == from) codes.push_back(HIWORD(s.wParam));
    return codes;
  }
  int CountCommand(HWND from, int code) const {
    int n = 0;
    for (int c : Commands(from)) n += c == code;
    return n;
  }
  std::vector<Sent> Only(UINT msg) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.msg == msg) out.push_back(s);
    return out;
  }

  static std::string Text(HWND h) {
    char buf[512] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }

  // Colour of a client pixel of a control as drawn on its window's surface.
  static COLORREF Pixel(HWND h, int x, int y) {
    UpdateWindow(GetAncestor(h, GA_ROOT));
    Pump();
    HDC dc = GetDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }
};
