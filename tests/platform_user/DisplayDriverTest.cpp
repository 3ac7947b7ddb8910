// The window manager reaches the display only through the registered driver table.
#include <algorithm>

#include "UserFixture.h"
#include "platform/display/DisplayHost.h"
#include "platform/user/DisplayDriver.h"

namespace {

struct DriverLog {
  std::mutex lock;
  std::vector<HWND> changed, dirty;
  int idles = 0;
};

DriverLog* g_driverLog = nullptr;

void RecordChanged(HWND top) {
  std::lock_guard<std::mutex> g(g_driverLog->lock);
  g_driverLog->changed.push_back(top);
}

void RecordDirty(HWND top) {
  std::lock_guard<std::mutex> g(g_driverLog->lock);
  g_driverLog->dirty.push_back(top);
}

int RecordIdle() {
  std::lock_guard<std::mutex> g(g_driverLog->lock);
  ++g_driverLog->idles;
  return -1;
}

constexpr DisplayDriver kRecordingDriver{RecordChanged, RecordDirty, RecordIdle};

class DisplayDriverTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    g_driverLog = &calls;
    real = RegisterDisplayDriver(&kRecordingDriver);
  }
  void TearDown() override {
    UserTest::TearDown();
    RegisterDisplayDriver(real);
    g_driverLog = nullptr;
  }

  // Takes what the driver was told so far.
  std::vector<HWND> TakeChanged() {
    std::lock_guard<std::mutex> g(calls.lock);
    return std::exchange(calls.changed, {});
  }
  std::vector<HWND> TakeDirty() {
    std::lock_guard<std::mutex> g(calls.lock);
    return std::exchange(calls.dirty, {});
  }
  static bool Has(const std::vector<HWND>& v, HWND h) { return std::find(v.begin(), v.end(), h) != v.end(); }

  DriverLog calls;
  const DisplayDriver* real = nullptr;
};

TEST_F(DisplayDriverTest, TopLevelChangesAndNewPixelsReachTheDriver) {
  HWND top = Make(WS_OVERLAPPEDWINDOW, 10, 10, 120, 80);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 30, 20, top, 1);
  TakeChanged();
  const struct {
    const char* what;
    std::function<void()> act;
  } changes[] = {
      {"shown", [&] { ShowWindow(top, SW_SHOW); }},
      {"moved", [&] { SetWindowPos(top, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"resized", [&] { MoveWindow(top, 30, 40, 200, 90, TRUE); }},
      {"hidden", [&] { ShowWindow(top, SW_HIDE); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_TRUE(Has(TakeChanged(), top));
  }
  // A child's move is the top-level window's business: the display hears of no child.
  ShowWindow(top, SW_SHOW);
  SetWindowPos(child, nullptr, 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(Has(TakeChanged(), child));

  TakeDirty();
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(top);
  const std::vector<HWND> dirty = TakeDirty();
  EXPECT_TRUE(Has(dirty, top));
  EXPECT_FALSE(Has(dirty, child));

  DestroyWindow(top);
  EXPECT_TRUE(Has(TakeChanged(), top));
}

TEST_F(DisplayDriverTest, AThreadWithNothingToDoLetsTheDriverWork) {
  MSG m;
  const int before = calls.idles;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_GT(calls.idles, before);
}

TEST_F(DisplayDriverTest, WithoutADriverWindowsStillWorkAsSurfaces) {
  RegisterDisplayDriver(nullptr);
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 60, 40);
  UpdateWindow(top);
  MSG m;
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_TRUE(TakeChanged().empty());
  EXPECT_EQ(calls.idles, 0);
}

// The real display registers itself when the library loads: the first window shown on the main
// thread starts it.
TEST_F(UserTest, TheDisplayRegistersItselfAndShowsTheFirstWindow) {
  EXPECT_FALSE(DisplayActive());
  Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 60, 40);
  EXPECT_TRUE(PumpUntil([] { return DisplayActive(); }));
}

}  // namespace
