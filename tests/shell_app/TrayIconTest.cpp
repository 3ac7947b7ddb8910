// The tray icon: its hidden window, the shell's restart message, tooltip and icon list limits,
// animation steps and the mouse notifications that choose menu commands.
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/TestInput.h"
#include "resources/shelltest-tray/TrayTestIds.h"
#include "shell/app/TrayIcon.h"
#include "tests/skin/SkinTestSupport.h"

namespace {

// Notifications that carry another id are answered with 0 and send no command (see the left-click
// test).
constexpr UINT kTrayId = IDR_TRAY;  // also the id of its menu
constexpr UINT kCallback = WM_APP + 55;
constexpr UINT kIconA = IDI_TRAY_A, kIconB = IDI_TRAY_B, kIconC = IDI_TRAY_C;

// The command ids that windows of the target class receive, in order; cleared in SetUp and per
// case.
std::vector<UINT> g_commands;

LRESULT CALLBACK TargetProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    g_commands.push_back(LOWORD(w));
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::UseTestResources("shelltest-tray");
    WNDCLASSA wc{};
    // The class stays registered for the whole process, so only the first test registers it;
    // registering it again would fail.
    if (!GetClassInfoA(nullptr, "TrayTestTarget", &wc)) {
      wc.lpfnWndProc = TargetProc;
      wc.lpszClassName = "TrayTestTarget";
      RegisterClassA(&wc);
    }
    // A separate visible popup acts as the tray's target, so commands reach TargetProc.
    target = CreateWindowExA(0, "TrayTestTarget", "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    g_commands.clear();
  }
  void TearDown() override {
    // Messages left in the queue are drained so none reaches the next test.
    DestroyWindow(target);
    skintest::DrainQueue();
  }
  HICON Icon(UINT id) { return LoadIconA(skintest::Module(), MAKEINTRESOURCE(id)); }
  // Sends the callback straight to the tray's hidden window and returns its answer: 1 when it
  // handled the notification, 0 when the id was not its own.
  LRESULT Notify(CTrayIcon& tray, WPARAM id, UINT mouse) {
    return SendMessageA(tray.GetSafeHwnd(), kCallback, id, mouse);
  }

  HWND target = nullptr;
};

TEST_F(TrayIconTest, TheProcessRegistersTheShellRestartMessage) {
  EXPECT_NE(g_uTaskbarCreatedMsg, 0u);
  EXPECT_EQ(g_uTaskbarCreatedMsg, RegisterWindowMessageA("TaskbarCreated"));
}

TEST_F(TrayIconTest, WithoutATrayTheIconWaitsForTheShell) {
  CTrayIcon tray;
  // The desktop has no notification area: the add fails and the icon stays pending, not hidden.
  EXPECT_FALSE(tray.Create(skintest::Module(), target, kCallback, "提示", Icon(kIconA), kTrayId));
  ASSERT_NE(tray.GetSafeHwnd(), nullptr);
  char cls[64] = {};
  GetClassNameA(tray.GetSafeHwnd(), cls, sizeof cls);
  EXPECT_STREQ(cls, "TrayIconClass");
  EXPECT_FALSE(IsWindowVisible(tray.GetSafeHwnd()));
  EXPECT_TRUE(tray.IsShowPending());
  EXPECT_TRUE(tray.IsRemoved());
  EXPECT_FALSE(tray.IsHidden());
  // The shell's start is answered with another add; it fails again here and the icon gives up.
  SendMessageA(tray.GetSafeHwnd(), g_uTaskbarCreatedMsg, 0, 0);
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_TRUE(tray.IsShowPending());
  // Presence changes succeed while there is nothing to remove.
  EXPECT_TRUE(tray.RemoveIcon());
  EXPECT_FALSE(tray.IsShowPending());
  // With no shell the add fails, but the icon goes back to waiting to be shown.
  EXPECT_FALSE(tray.AddIcon());
  EXPECT_TRUE(tray.IsShowPending());
}

TEST_F(TrayIconTest, AHiddenIconIsNotAddedWhenTheShellStarts) {
  // The final TRUE creates the icon hidden, so no shell is needed and these tests only exercise
  // the data.
  CTrayIcon tray(skintest::Module(), target, kCallback, "提示", Icon(kIconA), kTrayId, TRUE);
  const HICON b = Icon(kIconB);
  EXPECT_TRUE(tray.IsHidden());
  EXPECT_FALSE(tray.IsShowPending());
  SendMessageA(tray.GetSafeHwnd(), g_uTaskbarCreatedMsg, 0, 0);
  EXPECT_FALSE(tray.IsShowPending());
  // While hidden, changes only touch the data.
  EXPECT_TRUE(tray.SetIcon(b));
  EXPECT_EQ(tray.GetIcon(), b);
}

TEST_F(TrayIconTest, TooltipIsCutTo63Characters) {
  const std::string longTip(100, 'x');
  CTrayIcon tray(skintest::Module(), target, kCallback, longTip.c_str(), Icon(kIconA), kTrayId, TRUE);
  // 100 characters are kept as 63.
  EXPECT_EQ(std::strlen(tray.GetTooltipText()), 63u);
  EXPECT_TRUE(tray.SetTooltipText("短"));
  EXPECT_STREQ(tray.GetTooltipText(), "短");
  // 320 names a string resource of the test module; 9999 names none, so the call fails.
  EXPECT_TRUE(tray.SetTooltipText(320u));
  EXPECT_STREQ(tray.GetTooltipText(), "来自资源的提示");
  EXPECT_FALSE(tray.SetTooltipText(9999u));
}

TEST_F(TrayIconTest, IconListsTakeExactlyTheirIcons) {
  CTrayIcon tray(skintest::Module(), target, kCallback, "", Icon(kIconA), kTrayId, TRUE);
  const HICON icons[] = {Icon(kIconA), Icon(kIconB), Icon(kIconC), Icon(kIconB)};
  struct Case {
    const HICON* list;
    UINT count;
    size_t expected;
  } cases[] = {{icons, 4, 4}, {icons, 1, 1}, {icons, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(tray.SetIconList(c.list, c.count));
    EXPECT_EQ(tray.GetIconListCount(), c.expected);
  }
  // This overload takes an inclusive range of icon resource ids, so A to C gives three icons.
  EXPECT_TRUE(tray.SetIconList(kIconA, kIconC));
  EXPECT_EQ(tray.GetIconListCount(), 3u);
  EXPECT_FALSE(tray.SetIconList(kIconC, kIconA)) << "last below first";
  EXPECT_FALSE(tray.SetIconList(kIconA, kIconC + 2)) << "a missing icon";
  // After the two failed calls the list holds nothing, not the three icons set before them.
  EXPECT_EQ(tray.GetIconListCount(), 0u);
}

TEST_F(TrayIconTest, AnimationStepsOnItsTimerAndStopRestoresTheIcon) {
  const HICON a = Icon(kIconA), b = Icon(kIconB), c = Icon(kIconC);
  CTrayIcon tray(skintest::Module(), target, kCallback, "", a, kTrayId, TRUE);
  const HICON list[] = {a, b, c};
  ASSERT_TRUE(tray.SetIconList(list, 3));
  // The long period keeps the real timer from firing during the test; each step is driven by a
  // WM_TIMER sent by hand.
  ASSERT_TRUE(tray.Animate(60000));
  // Each tick moves one icon on from a and wraps after the last, so the ticks give b, c, a, then
  // b.
  for (HICON icon : {b, c, a, b}) {
    SendMessageA(tray.GetSafeHwnd(), WM_TIMER, CTrayIcon::kAnimationTimer, 0);
    EXPECT_EQ(tray.GetIcon(), icon);
  }
  // Another timer id is not the animation's.
  SendMessageA(tray.GetSafeHwnd(), WM_TIMER, 99, 0);
  EXPECT_EQ(tray.GetIcon(), b);
  EXPECT_TRUE(tray.StopAnimation());
  // Stopping puts back the icon shown before the animation started, not the current frame.
  EXPECT_EQ(tray.GetIcon(), a);
  SendMessageA(tray.GetSafeHwnd(), WM_TIMER, CTrayIcon::kAnimationTimer, 0);
  EXPECT_EQ(tray.GetIcon(), a) << "stopped";
}

TEST_F(TrayIconTest, LeftClickSendsTheDefaultCommand) {
  CTrayIcon tray(skintest::Module(), target, kCallback, "", Icon(kIconA), kTrayId, TRUE);
  struct Case {
    UINT item;
    BOOL byPosition;
    UINT command;
  } cases[] = {{0, TRUE, 401}, {1, TRUE, 402}, {3, TRUE, 403}, {403, FALSE, 403}};
  for (const Case& c : cases) {
    g_commands.clear();
    tray.SetMenuDefaultItem(c.item, c.byPosition);
    EXPECT_EQ(Notify(tray, kTrayId, WM_LBUTTONUP), 1);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], c.command);
  }
  // Another icon's notification is not ours.
  g_commands.clear();
  EXPECT_EQ(Notify(tray, kTrayId + 1, WM_LBUTTONUP), 0);
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(TrayIconTest, RightClickShowsTheMenuWhoseCommandGoesToTheTarget) {
  CTrayIcon tray(skintest::Module(), target, kCallback, "", Icon(kIconA), kTrayId, TRUE);
  HWND other =
      CreateWindowExA(0, "TrayTestTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Both windows share TargetProc, so g_commands records the command whichever of the two receives
  // it.
  tray.SetTargetWnd(other);
  TestInputMouseMove(200, 200);
  // The keys are queued before the right click because the popup menu runs its own modal loop
  // inside Notify and reads them there: two downs and Return choose command 402.
  for (UINT vk : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    TestInputKey(vk, true);
    TestInputKey(vk, false);
  }
  EXPECT_EQ(Notify(tray, kTrayId, WM_RBUTTONUP), 1);
  // The chosen command is delivered only when the queue is pumped, after Notify returns.
  skintest::Pump();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0], 402u);
  DestroyWindow(other);
}

TEST_F(TrayIconTest, TrayRectangleAndWindowHelpersWithoutATaskbar) {
  RECT work, tray{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Without a taskbar, the tray rectangle is a 150 by 30 box in the bottom-right corner of the
  // work area.
  GetTrayWndRect(&tray);
  EXPECT_EQ(tray.right, work.right);
  EXPECT_EQ(tray.bottom, work.bottom);
  EXPECT_EQ(tray.right - tray.left, 150);
  EXPECT_EQ(tray.bottom - tray.top, 30);
  EXPECT_FALSE(GetDoWndAnimation());

  HWND window =
      CreateWindowExA(0, "TrayTestTarget", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // Hides the window's taskbar button by giving it a hidden owner window.
  ASSERT_TRUE(RemoveTaskbarIcon(window));
  HWND owner = GetWindow(window, GW_OWNER);
  EXPECT_NE(owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));
  // Shows the window again and makes it the active one.
  RestoreFromTray(window);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), window);
  DestroyWindow(window);
}

}  // namespace
