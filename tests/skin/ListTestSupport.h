// Shared pieces of the skinned list tests: a visible parent window that writes down the list's
// messages, a pump that offers keys to the windows' PreTranslateMessage as the program's loop does,
// injected clicks and keys, and pixel reads from the window's surface.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SkinTestSupport.h"
#include "platform/afx/WndClass.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "skin/controls/SkinListCtrl.h"
#include "tests/support/WaitUntil.h"

namespace listtest {

struct ListMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class ListParent : public CWnd {
 public:
  std::vector<ListMessage> got;
  // The list's key notices: NM_RETURN, and LVN_KEYDOWN with its key in wParam; NM_RETURN is
  // answered with `returnAnswer`.
  std::vector<ListMessage> keyNotices;
  LRESULT returnAnswer = 0;

  BOOL Make(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN) {
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "list",
                    style, x, y, w, h, nullptr, nullptr);
  }
  int Count(UINT msg) const {
    int n = 0;
    for (const ListMessage& m : got) n += m.msg == msg;
    return n;
  }
  // The last one of these messages, or an empty record.
  ListMessage Last(UINT msg) const {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (it->msg == msg) return *it;
    return ListMessage{0, 0, 0};
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_LIST_CHECKED || msg == WM_LIST_SORTED || msg == WM_LIST_EDITED) got.push_back({msg, w, l});
    if (msg == WM_NOTIFY && l != 0) {
      const auto* nm = reinterpret_cast<const NMHDR*>(l);
      if (nm->code == NM_RETURN) {
        keyNotices.push_back({NM_RETURN, w, 0});
        return returnAnswer;
      }
      if (nm->code == LVN_KEYDOWN) {
        keyNotices.push_back({LVN_KEYDOWN, reinterpret_cast<const NMLVKEYDOWN*>(l)->wVKey, 0});
      }
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

// Runs the queue as the program's message loop does: keys reach PreTranslateMessage first.
inline void Pump() {
  for (int round = 0; round < 50; ++round) {
    MSG m;
    bool any = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      if (m.message == WM_QUIT) continue;
      if (AfxPreTranslateMessage(&m, nullptr)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (!any && PlatformPumpMessages() == 0) return;
  }
}

// Pumps for about `ms` milliseconds, so that timers can fire.
inline void PumpFor(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Pumps until done() holds.
inline bool PumpUntil(const std::function<bool()>& done) {
  return testwait::Until(done, [] { Pump(); });
}

inline POINT ScreenPoint(HWND h, int x, int y) {
  POINT p{x, y};
  ClientToScreen(h, &p);
  return p;
}

// A click at a client point; `time` apart from the last one keeps two clicks from being a double click.
inline void Click(HWND h, int x, int y, DWORD time = 0) {
  POINT p = ScreenPoint(h, x, y);
  TestInputMouseMove(p.x, p.y, time);
  TestInputMouseButton(p.x, p.y, 0, true, time);
  TestInputMouseButton(p.x, p.y, 0, false, time);
  Pump();
}

inline void Key(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
  Pump();
}

// Letters and digits come as key presses, as from a keyboard; other text as text input.
inline void Type(const char* utf8) {
  bool plain = true;
  for (const char* p = utf8; *p != '\0'; ++p) plain = plain && std::isalnum(static_cast<unsigned char>(*p));
  if (!plain) {
    TestInputText(utf8);
    Pump();
    return;
  }
  for (const char* p = utf8; *p != '\0'; ++p) {
    UINT vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(*p)));
    TestInputKey(vk, true);
    TestInputKey(vk, false);
  }
  Pump();
}

// Colour of a client pixel as drawn on the top-level window's surface.
inline COLORREF Pixel(HWND h, int x, int y) {
  ::UpdateWindow(::GetAncestor(h, GA_ROOT));
  Pump();
  HDC dc = ::GetDC(h);
  COLORREF c = ::GetPixel(dc, x, y) & 0xFFFFFF;
  ::ReleaseDC(h, dc);
  return c;
}

// A parent at a fixed place with a list of the given columns ("name,width;...") over part of it.
class ListTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { skintest::UseTestResources("skintest-list"); }

  void SetUp() override {
    ASSERT_TRUE(parent.Make(40, 40, 420, 300));
    SetActiveWindow(parent.m_hWnd);
    Pump();
  }

  void TearDown() override {
    if (parent.m_hWnd != nullptr) parent.DestroyWindow();
    ReleaseCapture();
    skintest::DrainQueue();
  }

  void MakeList(CSkinListCtrl& list, const char* headings, RECT rc = {10, 10, 300, 220}) {
    ASSERT_TRUE(list.CreateList(&parent, 1000, &rc));
    ASSERT_TRUE(list.SetHeadings(headings));
    list.EnableSortHeader(TRUE);
  }

  static std::vector<std::string> Column(CSkinListCtrl& list, int col) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, col).str());
    return out;
  }

  ListParent parent;
};

}  // namespace listtest
