// The window manager reaches the display only through the registered driver table.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/platform/FreshProcess.h"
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

// A 1024x768 screen with a panel of 40 pixels along its top.
bool SmallScreen(RECT* bounds, RECT* work) {
  *bounds = RECT{0, 0, 1024, 768};
  *work = RECT{0, 40, 1024, 768};
  return true;
}

constexpr DisplayDriver kRecordingDriver{RecordChanged, RecordDirty, RecordIdle, SmallScreen};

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

TEST_F(DisplayDriverTest, TheScreenAndItsWorkAreaComeFromTheDisplay) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.top, 40);
  EXPECT_EQ(work.bottom, 768);
  EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), 1024 + 12);

  // A captioned window shown with its caption above the work area comes onto it; one that lies on
  // it stays; a window without a caption (a menu, a tooltip) goes where it is put.
  const struct {
    DWORD style;
    int x, y;
    POINT expected;
  } cases[] = {
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, -3, -22, {0, 40}},
      {WS_POPUP | WS_CAPTION, 980, 700, {1024 - 200, 768 - 120}},
      {WS_POPUP | WS_CAPTION, 100, 200, {100, 200}},
      {WS_POPUP, -3, -22, {-3, -22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    HWND top = Make(c.style, c.x, c.y, 200, 120);
    ShowWindow(top, SW_SHOW);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, 200);
    DestroyWindow(top);
  }
}


TEST_F(UserTest, HeadlessTheScreenIsTheFixedOne) {
  InAFreshProcess([] {
    if (GetSystemMetrics(SM_CXSCREEN) != 1280 || GetSystemMetrics(SM_CYSCREEN) != 1024) std::_Exit(2);
    RECT work{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) std::_Exit(3);
    if (work.right != 1280 || work.bottom != 1024 - 30) std::_Exit(4);
    // Asking for the screen starts no headless display.
    if (DisplayActive()) std::_Exit(5);
  });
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
  InAFreshProcess([this] {
    if (DisplayActive()) std::_Exit(2);
    Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 60, 40);
    if (!PumpUntil([] { return DisplayActive(); })) std::_Exit(3);
  });
}

}  // namespace
