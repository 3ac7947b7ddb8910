// Internal state of the window manager, shared by its sources (not a public header).
// One process-wide mutex guards windows, classes, queues and timers. Window procedures are
// never called with it held; functions named ...Locked expect it held.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/GdiImports.h"
#include "platform/user/RectSet.h"
#include "platform/user/ScrollBarLook.h"
#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"

namespace user {

using Clock = std::chrono::steady_clock;
using Lock = std::unique_lock<std::mutex>;

std::mutex& Mutex();

struct WndClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<char> extra;
};

struct ThreadQueue;

struct SentMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool done = false;
  ThreadQueue* sender = nullptr;  // null for SendNotifyMessage
};

// A window's own two bars and, while the mouse works one of them, what it holds.
struct WindowBars {
  ScrollBarState state[2];
  bool off[2] = {false, false};  // switched off: no room, no painting, no input
  int tracking = -1;             // SB_HORZ or SB_VERT while its tracking loop runs
  ScrollPart pressed = kScrollNowhere;
  int thumbAt = -1;  // offset of a dragged thumb along its bar
};

struct Wnd {
  HWND handle = nullptr;
  WndClass* cls = nullptr;
  ThreadQueue* queue = nullptr;  // null once the owning thread has ended
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  RECT rect{};    // window rectangle in the parent's client coordinates (screen for top level)
  RECT client{};  // client rectangle in window coordinates
  Wnd* parent = nullptr;
  HWND owner = nullptr;
  std::vector<Wnd*> children;  // topmost first
  bool destroying = false;
  RectSet update;  // client coordinates
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  HRGN windowRgn = nullptr;  // window coordinates; owned
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  std::vector<char> extra;
  std::map<std::string, HANDLE> props;
  GdiSurface* surface = nullptr;  // top level only
  RECT restoreRect{};
  bool restoreMaximized = false;
  HICON icons[2] = {nullptr, nullptr};
  HDROP pendingDrop = nullptr;
  WindowBars bars;
  bool modal = false;  // its modal loop runs
  unsigned modalOrder = 0;        // when its modal loop began: later loops count higher
  bool holdsAll = false;          // its loop began while another modal window's ran
  HWND lastActivePopup = nullptr;  // what of it or its owned pop-ups was active last
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  ThreadQueue* queue;
  Clock::time_point due;
  bool posted = false;  // a WM_TIMER for this expiry is waiting to be retrieved
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::condition_variable cv;
  bool quit = false;
  int quitCode = 0;
  std::vector<bool> inSend;  // per nesting level: handling a message sent by another thread
  MSG last{};
};

// Raw input waiting to become messages; converted by the thread that retrieves it.
struct RawInput {
  enum Kind { kMouseMove, kButton, kWheel, kKey, kText, kDrop } kind = kMouseMove;
  POINT pt{};
  int button = 0;  // 0 left, 1 right, 2 middle
  bool down = false;
  int wheel = 0;
  UINT vk = 0;
  std::string text;
  HDROP drop = nullptr;
  DWORD time = 0;
};

struct InputState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND trackHwnd = nullptr;
  DWORD trackFlags = 0;
  POINT cursor{0, 0};
  HCURSOR cursorShape = nullptr;
  BYTE keys[256] = {};
  // Double-click detection.
  HWND lastClickHwnd = nullptr;
  UINT lastClickMsg = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPt{};
  std::deque<RawInput> raw;
};

struct State {
  std::unordered_map<HWND, std::unique_ptr<Wnd>> windows;
  std::vector<Wnd*> topLevels;  // topmost first
  std::vector<std::unique_ptr<WndClass>> classes;
  std::unordered_map<DWORD, ThreadQueue*> queues;
  std::vector<Timer> timers;
  std::map<std::string, UINT> registeredMessages;
  InputState input;
  ULONG_PTR nextHandle = 0x10000;
  UINT_PTR nextTimerId = 0x7000;
  ATOM nextAtom = 0xC000;
  unsigned modalLoops = 0;  // modal loops begun
};

State& S();

// Inserts into a z-order list (push and rotate: vector::insert trips a false null warning in g++ 12).
void InsertAt(std::vector<Wnd*>& v, size_t pos, Wnd* w);
// Where the top of the ordinary (not topmost) top-level windows is.
size_t FirstNonTopmostLocked();

// Queues and timing.
ThreadQueue* CurrentQueue();
DWORD NowMs();
void WakeAllLocked();

// Windows.
Wnd* FindLocked(HWND hwnd);
Wnd* TopLevelLocked(Wnd* w);
bool IsVisibleLocked(const Wnd* w);
POINT WindowOriginScreenLocked(const Wnd* w);
POINT ClientOriginScreenLocked(const Wnd* w);
POINT WindowOriginInTopLocked(const Wnd* w);
RECT WindowRectScreenLocked(const Wnd* w);
std::vector<Wnd*>& SiblingsLocked(Wnd* w);
bool IsDescendantLocked(const Wnd* ancestor, const Wnd* w);
// The region a window may draw on, in its top-level surface's coordinates.
RectSet VisibleRegionLocked(Wnd* w, bool clientArea);

// Messages.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool PostLocked(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt);
void ReleaseSendsForLocked(HWND hwnd);

// Painting.
bool NeedsPaintLocked(const Wnd* w);
void InvalidateLocked(Wnd* w, const RectSet* clientRegion, UINT flags);
void MarkSurfaceDirty(HWND topLevel);

// Input.
bool ConvertRawInput(Lock& lock);
void OnWindowGoneLocked(HWND hwnd);

// Non-client defaults and the move/size loop.
LRESULT DefNcCalcSize(Wnd* w, BOOL calcValid, LPARAM lParam);
LRESULT DefNcHitTest(HWND hwnd, POINT screen);
void DefNcPaint(HWND hwnd);
void RunMoveSizeLoop(HWND hwnd, int hit);
// The next message of a loop that holds the mouse for `hwnd`: false when the loop must end (a quit
// message, which goes back on the queue, or the window or its capture gone).
bool NextCapturedMessage(HWND hwnd, MSG* m);
bool IsMouseMessage(UINT msg);
void FrameMetrics(DWORD style, DWORD exStyle, RECT* insets);
// Window bars (window coordinates); false when the bar is not shown.
bool ScrollBarShownLocked(const Wnd* w, int bar);
bool ScrollBarRectLocked(const Wnd* w, int bar, RECT* r);
void PaintWindowScrollBars(HWND hwnd, HDC windowDc);
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace user
