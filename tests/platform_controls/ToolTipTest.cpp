// Tooltips: tips shown for relayed mouse messages after the delay, hidden by a press; tracking tips.
#include <ctime>

#include "ControlsFixture.h"
#include "tests/support/WaitUntil.h"

namespace {

bool PumpUntil(const std::function<bool()>& done) {
  return testwait::Until(done, [] { PlatformPumpMessages(); });
}

// Pumps for a few rounds, long past the tip's delay, where nothing is to happen.
void PumpRounds(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    PlatformPumpMessages();
    struct timespec ts {
      0, 2 * 1000 * 1000
    };
    nanosleep(&ts, nullptr);
  }
}

TEST_F(ControlsTest, ToolTipShowsAfterTheDelayOverItsToolAndHidesOnAPress) {
  std::vector<UINT> tipNotices;
  handler = [&](UINT m, WPARAM, LPARAM l, bool*) -> LRESULT {
    if (m == WM_NOTIFY) tipNotices.push_back(reinterpret_cast<NMHDR*>(l)->code);
    return 0;
  };
  HWND button = Make(WC_BUTTON, "保存", BS_PUSHBUTTON, 20, 20, 80, 24, 1);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = parent;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  ti.lpszText = const_cast<LPSTR>("保存MP3参数");
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 5);

  MSG move{button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {0, 0}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
  EXPECT_FALSE(IsWindowVisible(tip)) << "not before the delay";
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
  EXPECT_EQ(tipNotices, std::vector<UINT>{TTN_SHOW});

  char buf[80] = {};
  ti.lpszText = buf;
  EXPECT_TRUE(SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_STREQ(buf, "保存MP3参数");

  MSG press{button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), 0, {0, 0}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&press));
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_EQ(tipNotices, (std::vector<UINT>{TTN_SHOW, TTN_POP}));

  // A plain label elsewhere is no tool.
  HWND other = Make(WC_STATIC, "x", SS_NOTIFY, 200, 20, 50, 20, 2);
  MSG away{other, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {0, 0}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
  PumpRounds(20);
  EXPECT_FALSE(IsWindowVisible(tip));

  // Tracking tips appear at once where they are told.
  SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 250));
  SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT wr;
  GetWindowRect(tip, &wr);
  EXPECT_EQ(wr.left, 300);
  EXPECT_EQ(wr.top, 250);
  SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tip);
  handler = nullptr;
}

}  // namespace
