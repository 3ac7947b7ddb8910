// Message queues: cross-thread sends, nested loops, posting, filters, timers and message boxes.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UserFixture.h"
#include "platform/base/WinThread.h"
#include "platform/user/WorkerBoxCheck.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr UINT kWork = WM_APP + 1;
constexpr UINT kRunModal = WM_APP + 2;
constexpr UINT kPing = WM_APP + 3;

TEST_F(UserTest, WorkersSendWhileTheInterfaceThreadSitsInANestedLoop) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  const DWORD uiThread = GetCurrentThreadId();
  // Four workers each send 25 messages, so the nested loop must serve 100 sends before it ends and
  // before the test's own send returns.
  constexpr int kWorkers = 4, kSends = 25;
  std::atomic<int> served{0};
  std::atomic<bool> wrongThread{false};
  handler = [&](HWND h, UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (m == kWork) {
      *handled = true;
      // InSendMessage is true only while serving a send from another thread, so this flags any
      // kWork that arrived as a post or ran on a worker's thread.
      if (GetCurrentThreadId() != uiThread || !InSendMessage()) wrongThread = true;
      // Sent messages are served inside GetMessage without ending it; a post wakes the loop.
      if (++served == kWorkers * kSends) PostMessageA(h, WM_NULL, 0, 0);
      // The reply depends on wParam, so each worker can check it got its own answer: worker 2's
      // seventh send carries 2006 and expects 4012.
      return static_cast<LRESULT>(w * 2);
    }
    if (m == kRunModal) {
      *handled = true;
      // A modal loop of its own, as a dialog or menu runs.
      MSG msg;
      while (served < kWorkers * kSends && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
      return 1;
    }
    return 0;
  };
  std::atomic<int> wrongResults{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kWorkers; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kSends; ++i) {
        WPARAM v = static_cast<WPARAM>(t * 1000 + i);
        if (SendMessageA(hwnd, kWork, v, 0) != static_cast<LRESULT>(v * 2)) ++wrongResults;
      }
    });
  }
  // A send to a window of the same thread calls the handler directly, so this runs the nested loop
  // and returns 1 only after that loop has served every worker's send.
  EXPECT_EQ(SendMessageA(hwnd, kRunModal, 0, 0), 1);
  for (auto& w : workers) w.join();
  EXPECT_EQ(served, kWorkers * kSends);
  EXPECT_EQ(wrongResults, 0);
  EXPECT_FALSE(wrongThread);
}

TEST_F(UserTest, SendsCrossingBetweenTwoThreadsDoNotDeadlock) {
  HWND ui = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  std::atomic<HWND> workerWnd{nullptr};
  std::atomic<bool> stop{false};
  std::atomic<int> uiServedPing{0};
  handler = [&](HWND h, UINT m, WPARAM w, LPARAM, bool* handled) -> LRESULT {
    if (h == ui && m == kPing) {
      *handled = true;
      ++uiServedPing;
      // Sends back to the worker, which is itself blocked sending to us.
      return SendMessageA(workerWnd.load(), kWork, w, 0) + 1;
    }
    if (h == workerWnd.load() && m == kWork) {
      *handled = true;
      return static_cast<LRESULT>(w * 10);
    }
    return 0;
  };
  std::atomic<LRESULT> workerResult{0};
  std::thread worker([&] {
    // The window belongs to the worker thread, so only that thread can serve sends to it.
    HWND own = CreateWindowExA(0, "UserTestPlain", "worker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    workerWnd = own;
    // While blocked here the worker must still serve the interface thread's send back to its
    // window: 7 × 10 = 70, plus 1 from the ping handler, gives 71.
    workerResult = SendMessageA(ui, kPing, 7, 0);
    // The worker keeps pumping until told to stop, so the interface thread's later send to its
    // window is served.
    while (!stop) {
      PlatformPumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DestroyWindow(own);
  });
  // Pumping on the interface thread serves the worker's ping; without it the worker's send would
  // never return.
  ASSERT_TRUE(PumpUntil([&] { return workerResult.load() != 0; }));
  EXPECT_EQ(workerResult.load(), 71);
  // The other direction while the worker serves in its own loop.
  EXPECT_EQ(SendMessageA(workerWnd.load(), kWork, 3, 0), 30);
  stop = true;
  worker.join();
  EXPECT_EQ(uiServedPing, 1);
}

TEST_F(UserTest, DestroyingTheTargetReleasesAWaitingSenderWithZero) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  std::atomic<bool> queued{false};
  std::atomic<LRESULT> result{-1};
  handler = [&](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m == kWork) *handled = true;
    return 55;
  };
  std::thread worker([&] {
    queued = true;
    result = SendMessageA(hwnd, kWork, 0, 0);
  });
  while (!queued) std::this_thread::yield();
  EXPECT_TRUE(testwait::Until([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }))
      << "the send reaches our queue";
  DestroyWindow(hwnd);
  worker.join();
  // Zero rather than the handler's 55 shows the send was released without being served.
  EXPECT_EQ(result.load(), 0);
}

TEST_F(UserTest, AWorkersWindowsEndWithItAndSendsToThemReturnZero) {
  HWND orphan = nullptr;
  std::thread worker([&] {
    // The window is owned by the worker thread, so it is destroyed when that thread ends: IsWindow
    // is false, WM_DESTROY was logged once, and a send to the dead handle returns 0.
    orphan =
        CreateWindowExA(0, "UserTestPlain", "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  worker.join();
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(Count(WM_DESTROY, orphan), 1);
  EXPECT_EQ(SendMessageA(orphan, kWork, 0, 0), 0);
}

// The main thread's windows outlive its queue at exit. A static object that destroys one then (a
// library's, as the library unloads) leaves it whole: nobody can take its messages, and taken apart
// without them its controls would lose what they hold.
HWND g_leftAtExit = nullptr;
HWND g_controlAtExit = nullptr;

TEST_F(UserTest, AWindowDestroyedAfterItsThreadEndedStaysWholeWithItsControls) {
  // The threadsafe death-test style runs the block in a freshly started child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_leftAtExit = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
        g_controlAtExit = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 60, 5, 50, 20,
                                          g_leftAtExit, nullptr, nullptr, nullptr);
        // Destroyed after the thread's own exit work, as static objects are.
        struct Owner {
          // A function-local static is destroyed during std::exit, after the thread's own exit
          // work, which is the moment this destructor checks.
          ~Owner() {
            // The destroy must fail and leave the window and its button alive, with no WM_DESTROY
            // recorded.
            const BOOL destroyed = DestroyWindow(g_leftAtExit);
            const bool whole = !destroyed && IsWindow(g_leftAtExit) && IsWindow(g_controlAtExit) &&
                               UserTest::current->Count(WM_DESTROY, g_leftAtExit) == 0;
            // _Exit skips further exit work and gives code 3, which fails the ExitedWithCode(0)
            // check.
            if (!whole) std::_Exit(3);
          }
        };
        static Owner owner;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(UserTest, PeekMessageHonoursRangeWindowAndRemoveFlags) {
  HWND a = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  HWND b = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  // Pumping first drains the creation messages, so only the three posts below stay queued.
  PlatformPumpMessages();
  PostMessageA(a, WM_APP + 10, 1, 0);
  PostMessageA(b, WM_APP + 20, 2, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 30, 3, 0);
  MSG m;
  // The range WM_APP+15..WM_APP+25 matches only b's message; PM_NOREMOVE leaves it queued for the
  // next peek.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_APP + 15, WM_APP + 25, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 20));
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  EXPECT_FALSE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  // A window handle of -1 picks only messages posted to the thread itself, which carry a null
  // hwnd.
  ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 30));
  EXPECT_EQ(m.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 10));
  PostQuitMessage(4);
  // GetMessage returns FALSE for WM_QUIT and carries PostQuitMessage's code in wParam.
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 4u);
}

TEST_F(UserTest, TimersFireRepeatedlyUntilKilledAndCallTheirProcedure) {
  HWND hwnd = Make(WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  ASSERT_EQ(SetTimer(hwnd, 7, 10, nullptr), 7u);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_TIMER, hwnd) >= 3; }));
  for (const Recorded& r : Only(WM_TIMER)) EXPECT_EQ(r.wParam, 7u);
  EXPECT_TRUE(KillTimer(hwnd, 7));
  // The second kill fails because the timer no longer exists.
  EXPECT_FALSE(KillTimer(hwnd, 7));
  ClearLog();
  // 40 ms is four periods of the killed 10 ms timer, long enough for a stray WM_TIMER to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  PlatformPumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 0);

  // The counter is static because the timer procedure is a captureless lambda turned into a
  // function pointer.
  static std::atomic<int> procCalls{0};
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(PumpUntil([] { return procCalls >= 2; }));
  KillTimer(nullptr, id);
}

TEST_F(UserTest, MessageBoxFromAWorkerIsAnsweredByTheHook) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  std::mutex seenLock;
  std::string seenText, seenCaption;
  UINT seenType = 0;
  PlatformSetMessageBoxHandler([&](HWND o, const char* text, const char* caption, UINT type) {
    // The handler runs on the worker thread, so the captured strings are written under the lock.
    std::lock_guard<std::mutex> g(seenLock);
    EXPECT_EQ(o, owner);
    seenText = text;
    seenCaption = caption;
    seenType = type;
    return IDNO;
  });
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = MessageBoxA(owner, "Overwrite?", "Save", MB_YESNO | MB_ICONQUESTION); });
  worker.join();
  PlatformSetMessageBoxHandler(nullptr);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seenText, "Overwrite?");
  EXPECT_EQ(seenCaption, "Save");
  EXPECT_EQ(seenType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

// A worker started through AfxBeginThread shows no box: asking for one calls the check, which a
// test fails in; the box itself is still answered as before.
TEST_F(UserTest, ABoxAskedForOnAWorkerCallsTheCheck) {
  // These are static because the check, the handler and the thread procedure are captureless
  // lambdas used as function pointers.
  static std::mutex seenLock;
  static std::vector<std::string> seen;
  seen.clear();
  PlatformSetWorkerBoxCheck([](const char*, const char* caption) {
    std::lock_guard<std::mutex> g(seenLock);
    seen.emplace_back(caption);
  });
  PlatformSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
  static std::atomic<int> answer{0};
  static std::atomic<bool> done{false};
  CWinThread* worker = AfxBeginThread(
      [](LPVOID) -> UINT {
        answer = MessageBoxA(nullptr, "fault", "From a worker", MB_OK);
        done = true;
        return 0;
      },
      nullptr);
  ASSERT_NE(worker, nullptr);
  EXPECT_TRUE(PumpUntil([] { return done.load(); }));
  // A box from the interface thread is answered by the same handler but must not call the check,
  // so seen should hold only the worker's caption.
  EXPECT_EQ(MessageBoxA(nullptr, "fine", "From the interface thread", MB_OK), IDOK);
  // Both hooks are cleared so later tests get real boxes and no check.
  PlatformSetMessageBoxHandler(nullptr);
  PlatformSetWorkerBoxCheck(nullptr);
  EXPECT_EQ(answer, IDOK);
  std::lock_guard<std::mutex> g(seenLock);
  EXPECT_EQ(seen, std::vector<std::string>{"From a worker"});
}

TEST_F(UserTest, RealMessageBoxRunsModallyAndKeepsServingSends) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  std::atomic<int> served{0};
  handler = [&](HWND, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != kWork) return 0;
    *handled = true;
    ++served;
    return 1;
  };
  std::atomic<bool> ownerDisabled{false};
  std::thread worker([&] {
    // This send returns only once the box's modal loop serves it, so the worker goes on only while
    // the box is open.
    SendMessageA(owner, kWork, 0, 0);  // served by the box's loop
    // Read after the send returns, while the box runs, so the owner should be disabled at this
    // point.
    ownerDisabled = !IsWindowEnabled(owner);
    // Escape ends the box with IDCANCEL; afterwards the owner must be enabled again.
    UserQueueKey(VK_ESCAPE, true, 0);
    UserQueueKey(VK_ESCAPE, false, 0);
  });
  int r = MessageBoxA(owner, "Continue?", "Question", MB_OKCANCEL);
  worker.join();
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(served, 1);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
