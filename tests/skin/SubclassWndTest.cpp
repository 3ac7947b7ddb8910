/*
 * Tests of CSubclassWnd hooks chained on one plain window whose own procedure answers kPing.
 * Attaching puts HookedWindowProc in the window and makes the newest hook the one CHookMap finds.
 * Each message then runs from the newest hook to older ones and on to OwnProc, each hook passing
 * it on through Default(). Detaching, destructors and the window's destruction must give back the
 * first procedure and empty the map entry. Every procedure appends to the shared g_seen, which
 * SetUp and Ping clear, so each expectation shows only the order of one send.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SkinHostProfiles.h"
#include "platform/afx/ModuleState.h"
#include "skin/windows/HookMap.h"
#include "skin/windows/SubclassWnd.h"

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kNested = WM_USER + 2;
constexpr UINT kSwallowed = WM_USER + 3;

// Who saw which message, in order: "w" is the window's own procedure.
std::vector<std::string> g_seen;

// Records user messages and WM_NCDESTROY as "w<offset>:<wParam>", with WM_NCDESTROY written as
// offset 0. kPing answers 100 + wParam, so Ping(3) gives 103, which shows the window's result
// coming back through the hooks unchanged.
LRESULT CALLBACK OwnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER || msg == WM_NCDESTROY) {
    g_seen.push_back("w" + std::to_string(msg == WM_NCDESTROY ? 0 : msg - WM_USER) + ":" +
                     std::to_string(wParam));
    if (msg == kPing) return 100 + static_cast<LRESULT>(wParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Records "<name><offset>:<wParam>" for user messages and passes every message on through
// Default(), except kSwallowed.
class RecordingHook : public CSubclassWnd {
 public:
  explicit RecordingHook(std::string name) : name_(std::move(name)) {}
  std::function<void(RecordingHook&)> onPing;  // runs before the message is passed on

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM) override {
    if (msg >= WM_USER)
      g_seen.push_back(name_ + std::to_string(msg - WM_USER) + ":" + std::to_string(wParam));
    if (msg == WM_NCDESTROY) g_seen.push_back(name_ + "-ncdestroy");
    // Answering without Default() ends the message here, so neither older hooks nor the window see
    // it.
    if (msg == kSwallowed) return 7;
    if (msg == kPing && onPing) onPing(*this);
    return Default();
  }

 private:
  std::string name_;
};

class SubclassWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The class is registered once per process, because RegisterClassA fails when the name is
    // already registered.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = OwnProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "SubclassWndTestWindow";
      ASSERT_NE(RegisterClassA(&wc), 0);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "SubclassWndTestWindow", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd_, nullptr);
    // Drops records from earlier tests, such as the "w0:0" that TearDown's DestroyWindow adds.
    g_seen.clear();
  }
  void TearDown() override {
    // Some tests destroy the window themselves.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  LRESULT Ping(WPARAM w = 1) {
    g_seen.clear();
    return SendMessage(hwnd_, kPing, w, 0);
  }
  // While any hook is attached this is HookedWindowProc; afterwards it must equal the procedure
  // saved before the first Attach.
  WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd_, GWLP_WNDPROC)); }

  HWND hwnd_ = nullptr;
};

using Seen = std::vector<std::string>;

TEST_F(SubclassWndTest, NewestHookSeesMessagesFirst) {
  RecordingHook a("a"), b("b");
  ASSERT_TRUE(a.Attach(hwnd_));
  ASSERT_TRUE(b.Attach(hwnd_));
  EXPECT_EQ(Proc(), &HookedWindowProc);
  EXPECT_EQ(CHookMap::GetHookMap().Lookup(hwnd_), &b);
  EXPECT_EQ(Ping(3), 103);  // the window's result comes back through both hooks
  EXPECT_EQ(g_seen, (Seen{"b1:3", "a1:3", "w1:3"}));
  g_seen.clear();
  EXPECT_EQ(SendMessage(hwnd_, kSwallowed, 0, 0), 7);
  EXPECT_EQ(g_seen, (Seen{"b3:0"}));
}

TEST_F(SubclassWndTest, RemovingHooksInEitherOrder) {
  const WNDPROC own = Proc();
  // Both orders run on the same window, so each pass must leave the window's procedure restored
  // before the next one attaches again.
  for (bool newerFirst : {true, false}) {
    RecordingHook a("a"), b("b");
    a.Attach(hwnd_);
    b.Attach(hwnd_);
    RecordingHook& first = newerFirst ? b : a;
    RecordingHook& second = newerFirst ? a : b;
    // Attach(nullptr) takes a hook off the window.
    first.Attach(nullptr);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_TRUE(second.IsAttached());
    Ping();
    EXPECT_EQ(g_seen, (Seen{newerFirst ? "a1:1" : "b1:1", "w1:1"})) << newerFirst;
    second.Attach(nullptr);
    EXPECT_EQ(Proc(), own) << "the window gets back the procedure it had before the first hook";
    EXPECT_EQ(CHookMap::GetHookMap().Lookup(hwnd_), nullptr);
    Ping();
    EXPECT_EQ(g_seen, (Seen{"w1:1"}));
  }
}

// A hook attached again moves to the front instead of linking to itself.
TEST_F(SubclassWndTest, AttachingAgainMovesTheHook) {
  const WNDPROC own = Proc();
  RecordingHook a("a"), b("b");
  a.Attach(hwnd_);
  b.Attach(hwnd_);
  a.Attach(hwnd_);
  Ping();
  EXPECT_EQ(g_seen, (Seen{"a1:1", "b1:1", "w1:1"}));
  b.Attach(nullptr);
  a.Attach(nullptr);
  EXPECT_EQ(Proc(), own);
}

TEST_F(SubclassWndTest, AttachWndAndDestructorDetach) {
  const WNDPROC own = Proc();
  {
    RecordingHook a("a");
    // CWnd::FromHandle wraps the raw handle, so AttachWnd can be tried on a window that was not
    // created through a CWnd.
    CWnd* wnd = CWnd::FromHandle(hwnd_);
    ASSERT_TRUE(a.AttachWnd(wnd));
    EXPECT_EQ(a.m_hWnd, hwnd_);
    Ping();
    EXPECT_EQ(g_seen, (Seen{"a1:1", "w1:1"}));
  }
  EXPECT_EQ(Proc(), own);
  RecordingHook b("b");
  // AttachWnd(nullptr) reports success yet leaves the hook unattached.
  EXPECT_TRUE(b.AttachWnd(nullptr));
  EXPECT_FALSE(b.IsAttached());
}

// The window's destruction takes every hook off; the hooks never see WM_NCDESTROY, the window does.
TEST_F(SubclassWndTest, DestroyingTheWindowDetachesEveryHook) {
  // The hooks live on the heap so they can be deleted after the window has gone and they report
  // themselves detached.
  auto* a = new RecordingHook("a");
  auto* b = new RecordingHook("b");
  a->Attach(hwnd_);
  b->Attach(hwnd_);
  g_seen.clear();
  DestroyWindow(hwnd_);
  EXPECT_FALSE(a->IsAttached());
  EXPECT_FALSE(b->IsAttached());
  EXPECT_EQ(CHookMap::GetHookMap().Lookup(hwnd_), nullptr);
  EXPECT_EQ(g_seen, (Seen{"w0:0"}));
  delete b;
  delete a;
}

// Default() inside a message sent while another is being handled passes on the inner message, and
// the outer one afterwards.
TEST_F(SubclassWndTest, DefaultPassesOnTheMessageBeingHandledNow) {
  RecordingHook a("a");
  a.Attach(hwnd_);
  // The nested send happens inside a's handling of kPing. The inner message must reach the window
  // before the outer one: "a1:4", "a2:9", "w2:9", "w1:4", with 104 as the final result.
  a.onPing = [this](RecordingHook&) { SendMessage(hwnd_, kNested, 9, 0); };
  EXPECT_EQ(Ping(4), 104);
  EXPECT_EQ(g_seen, (Seen{"a1:4", "a2:9", "w2:9", "w1:4"}));
}

// Hooks coming off while a message is being handled: the message still reaches what was behind
// them, and never a hook that has been deleted.
TEST_F(SubclassWndTest, RemovalWhileHandlingAMessage) {
  // Each action runs inside the newer hook's handling of kPing. A case that deletes older sets the
  // pointer to null, so the delete after the send does nothing.
  struct Case {
    const char* what;
    std::function<void(RecordingHook& self, RecordingHook*& older)> action;
    Seen expect;
  } cases[] = {
      {"self detaches",
       [](RecordingHook& self, RecordingHook*&) { self.Attach(nullptr); },
       {"n1:1", "o1:1", "w1:1"}},
      {"older deleted",
       [](RecordingHook&, RecordingHook*& older) {
         delete older;
         older = nullptr;
       },
       {"n1:1", "w1:1"}},
      {"self detaches, then older deleted",
       [](RecordingHook& self, RecordingHook*& older) {
         self.Attach(nullptr);
         delete older;
         older = nullptr;
       },
       {"n1:1", "w1:1"}},
      {"older detaches",
       [](RecordingHook&, RecordingHook*& older) { older->Attach(nullptr); },
       {"n1:1", "w1:1"}},
  };
  const WNDPROC own = Proc();
  for (Case& k : cases) {
    auto* older = new RecordingHook("o");
    RecordingHook newer("n");
    older->Attach(hwnd_);
    newer.Attach(hwnd_);
    newer.onPing = [&](RecordingHook& self) {
      k.action(self, older);
      // Clearing onPing lets each action run only once.
      self.onPing = nullptr;
    };
    // Ping() sends wParam 1, so 101 means the window still answered after hooks came off
    // mid-message.
    EXPECT_EQ(Ping(), 101) << k.what;
    EXPECT_EQ(g_seen, k.expect) << k.what;
    newer.Attach(nullptr);
    delete older;
    EXPECT_EQ(Proc(), own) << k.what;
    EXPECT_EQ(CHookMap::GetHookMap().Lookup(hwnd_), nullptr) << k.what;
  }
}

TEST_F(SubclassWndTest, WindowDestroyedWhileAHookHandlesItsMessage) {
  RecordingHook a("a");
  a.Attach(hwnd_);
  // The window is destroyed from inside the hook's own handling of a message; afterwards the hook
  // must be detached and the handle no longer a window.
  a.onPing = [this](RecordingHook&) { DestroyWindow(hwnd_); };
  Ping();
  EXPECT_FALSE(a.IsAttached());
  EXPECT_FALSE(IsWindow(hwnd_));
}

// In the libraries a hook runs in the library's module state; the caller's state comes back after.
TEST_F(SubclassWndTest, LibrariesHandleMessagesInTheirOwnModuleState) {
  RecordingHook a("a");
  a.Attach(hwnd_);
  AFX_MODULE_STATE* during = nullptr;
  AFX_MODULE_STATE* before = AfxGetModuleState();
  for (SkinHost host : {SkinHost::Telqua, SkinHost::Brevix, SkinHost::Orvane}) {
    UseProfileOf(host);
    a.onPing = [&during](RecordingHook&) { during = AfxGetModuleState(); };
    Ping();
    // Under the Orvane profile the hook runs in the caller's state; under the other two it runs in
    // AfxGetStaticModuleState().
    EXPECT_EQ(during, host == SkinHost::Orvane ? before : AfxGetStaticModuleState())
        << static_cast<int>(host);
    EXPECT_EQ(AfxGetModuleState(), before);
  }
  // Puts back the Orvane profile for the tests that follow.
  UseProfileOf(SkinHost::Orvane);
}

// The runtime-class record names CSubclassWnd, has no create function and reports CWnd as its
// base.
TEST(SubclassWndClass, RunTimeClassRecord) {
  RecordingHook a("a");
  const CRuntimeClass* cls = a.GetRuntimeClass();
  EXPECT_STREQ(cls->m_lpszClassName, "CSubclassWnd");
  EXPECT_EQ(cls->m_pfnCreateObject, nullptr);
  EXPECT_EQ(cls->m_pfnGetBaseClass(), CWnd::GetThisClass());
}

}  // namespace
