// Focus, activation, capture, mouse tracking, key state and the conversion of raw input.
#include "platform/user/Input.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/user/DisplayDriver.h"
#include "platform/user/InputQueue.h"
#include "platform/user/Modal.h"
#include "platform/user/Message.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {
HWND HitWindow(POINT screen, int* hit);
}

using namespace user;

static HWND Activate(HWND hwnd, WORD how);

namespace {

void (*g_dropDiscard)(HDROP) = nullptr;

HWND RootOf(HWND hwnd) {
  return hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

void QueueRaw(RawInput in) {
  Lock lock(Mutex());
  if (in.time == 0) in.time = NowMs();
  S().input.raw.push_back(std::move(in));
  WakeAllLocked();
}

WPARAM MouseKeyFlagsLocked() {
  const BYTE* k = S().input.keys;
  WPARAM f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

void SetKeyLocked(UINT vk, bool down) {
  BYTE& k = S().input.keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;  // toggle state flips on each press
  k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
}

const UINT kButtonDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// Client message -> non-client message.
UINT NonClient(UINT msg) {
  return msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

void PostLeaveLocked(HWND target, int hit) {
  InputState& in = S().input;
  if (in.trackHwnd == nullptr) return;
  bool trackNc = (in.trackFlags & TME_NONCLIENT) != 0;
  if (target == in.trackHwnd && trackNc == (hit != HTCLIENT)) return;
  PostLocked(FindLocked(in.trackHwnd), trackNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, NowMs(), in.cursor);
  in.trackHwnd = nullptr;
  in.trackFlags = 0;
}

// Whether `top` is `owner` or one of the windows it owns, through any number of owners.
bool OwnedOrSelfLocked(const Wnd* top, const Wnd* owner) {
  for (int depth = 0; top != nullptr && depth < 16; ++depth) {
    if (top == owner) return true;
    top = TopLevelLocked(FindLocked(top->owner));
  }
  return false;
}

// The modal window whose loop began last of those shown and enabled, when it began over another's
// loop: it holds back every window of the process that it does not own. A modal window that runs
// alone (the program's own dialog) holds none this way.
Wnd* HolderLocked() {
  Wnd* last = nullptr;
  for (Wnd* t : S().topLevels)
    if (t->modal && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->destroying &&
        (last == nullptr || t->modalOrder > last->modalOrder))
      last = t;
  return last != nullptr && last->holdsAll ? last : nullptr;
}

bool HeldLocked(Wnd* top) {
  Wnd* holder = HolderLocked();
  return top != nullptr && holder != nullptr && !OwnedOrSelfLocked(top, holder);
}

// Up the owners from a top-level window: a disabled one on the way (a modal window's owner) holds
// input back, unless a modal window comes first; so does a modal window opened over the program's.
bool InputBlockedLocked(Wnd* top) {
  if (HeldLocked(top)) return true;
  for (int depth = 0; top != nullptr && depth < 16; ++depth) {
    if (top->style & WS_DISABLED) return true;
    if (top->modal) return false;
    top = TopLevelLocked(FindLocked(top->owner));
  }
  return false;
}

// The modal window that holds a window's input back: a shown one it owns, topmost first, else the
// one that holds the whole process.
Wnd* ModalAboveLocked(Wnd* top) {
  if (top == nullptr || !InputBlockedLocked(top)) return nullptr;
  for (Wnd* t : S().topLevels) {
    if (t == top || !t->modal || !(t->style & WS_VISIBLE) || (t->style & WS_DISABLED)) continue;
    Wnd* o = TopLevelLocked(FindLocked(t->owner));
    for (int depth = 0; o != nullptr && o != top && depth < 16; ++depth) o = TopLevelLocked(FindLocked(o->owner));
    if (o == top) return t;
  }
  return HolderLocked();
}

// The window and each of its owners remember it as the last active of theirs.
void NoteActiveLocked(Wnd* w) {
  Wnd* o = TopLevelLocked(w);
  for (int depth = 0; o != nullptr && depth < 16; ++depth, o = TopLevelLocked(FindLocked(o->owner)))
    o->lastActivePopup = w->handle;
}

// Finds the window for a mouse event and its hit code; disabled children pass it to their parent.
HWND MouseTarget(Lock& lock, POINT pt, int* hit) {
  if (S().input.capture != nullptr && FindLocked(S().input.capture) != nullptr) {
    *hit = HTCLIENT;
    return S().input.capture;
  }
  lock.unlock();
  HWND h = HitWindow(pt, hit);
  lock.lock();
  if (InputBlockedLocked(TopLevelLocked(FindLocked(h)))) return nullptr;
  for (Wnd* w = FindLocked(h); w != nullptr && (w->style & WS_DISABLED); w = w->parent) {
    if (w->parent == nullptr) return nullptr;  // a disabled top-level window ignores the mouse
    h = w->parent->handle;
    *hit = HTCLIENT;
  }
  return FindLocked(h) != nullptr ? h : nullptr;
}

bool IsDoubleClickLocked(HWND target, UINT msg, int hit, const RawInput& in) {
  InputState& s = S().input;
  Wnd* w = FindLocked(target);
  bool allowed = hit != HTCLIENT || (w != nullptr && (w->cls->style & CS_DBLCLKS));
  bool dbl = allowed && s.lastClickHwnd == target && s.lastClickMsg == msg &&
             in.time - s.lastClickTime <= GetDoubleClickTime() &&
             std::abs(in.pt.x - s.lastClickPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
             std::abs(in.pt.y - s.lastClickPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (dbl) {
    s.lastClickHwnd = nullptr;  // a third click starts over
  } else {
    s.lastClickHwnd = target;
    s.lastClickMsg = msg;
    s.lastClickTime = in.time;
    s.lastClickPt = in.pt;
  }
  return dbl;
}

void ConvertMouse(Lock& lock, const RawInput& in) {
  InputState& s = S().input;
  s.cursor = in.pt;
  UINT msg = WM_MOUSEMOVE;
  if (in.kind == RawInput::kButton) {
    int b = std::clamp(in.button, 0, 2);
    SetKeyLocked(kButtonVk[b], in.down);
    msg = in.down ? kButtonDown[b] : kButtonDown[b] + 1;
  }
  int hit = HTNOWHERE;
  HWND target = MouseTarget(lock, in.pt, &hit);
  if (in.kind == RawInput::kMouseMove) PostLeaveLocked(target, hit);
  if (target == nullptr) return;
  bool captured = s.capture == target;
  if (!captured && (in.kind == RawInput::kMouseMove || in.down)) {
    lock.unlock();
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<DWORD>(hit), msg));
    lock.lock();
  }
  if (in.kind == RawInput::kButton && in.down) {
    Wnd* tl = TopLevelLocked(FindLocked(target));
    HWND top = tl ? tl->handle : nullptr;
    lock.unlock();
    Wnd* tw = nullptr;
    bool eat = false;
    if (top != GetActiveWindow()) {
      LRESULT ma = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                MAKELPARAM(static_cast<DWORD>(hit), msg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
        LONG_PTR ex = GetWindowLongPtrA(top, GWL_EXSTYLE);
        if (!(ex & WS_EX_NOACTIVATE)) Activate(top, WA_CLICKACTIVE);
      }
      eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
    }
    lock.lock();
    tw = FindLocked(target);
    if (eat || tw == nullptr) return;
    if (IsDoubleClickLocked(target, msg, hit, in)) msg += 2;  // ...DOWN -> ...DBLCLK
  }
  Wnd* w = FindLocked(target);
  if (w == nullptr) return;
  if (hit == HTCLIENT) {
    POINT c = ClientOriginScreenLocked(w);
    LPARAM lp = MAKELPARAM(static_cast<DWORD>(in.pt.x - c.x), static_cast<DWORD>(in.pt.y - c.y));
    PostLocked(w, msg, MouseKeyFlagsLocked(), lp, in.time, in.pt);
  } else {
    PostLocked(w, NonClient(msg), static_cast<WPARAM>(hit),
               MAKELPARAM(static_cast<DWORD>(in.pt.x), static_cast<DWORD>(in.pt.y)), in.time, in.pt);
  }
}

HWND KeyTargetLocked() {
  InputState& s = S().input;
  HWND target = nullptr;
  if (s.focus != nullptr && FindLocked(s.focus) != nullptr)
    target = s.focus;
  else if (s.active != nullptr && FindLocked(s.active) != nullptr)
    target = s.active;
  return InputBlockedLocked(TopLevelLocked(FindLocked(target))) ? nullptr : target;
}

void ConvertKey(const RawInput& in) {
  InputState& s = S().input;
  bool wasDown = (s.keys[in.vk & 0xFF] & 0x80) != 0;
  SetKeyLocked(in.vk, in.down);
  if (in.vk == VK_LSHIFT || in.vk == VK_RSHIFT) SetKeyLocked(VK_SHIFT, in.down);
  if (in.vk == VK_LCONTROL || in.vk == VK_RCONTROL) SetKeyLocked(VK_CONTROL, in.down);
  if (in.vk == VK_LMENU || in.vk == VK_RMENU) SetKeyLocked(VK_MENU, in.down);
  Wnd* w = FindLocked(KeyTargetLocked());
  if (w == nullptr) return;
  bool alt = (s.keys[VK_MENU] & 0x80) != 0;
  bool sys = alt || in.vk == VK_F10 || in.vk == VK_MENU;
  UINT msg = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lp = 1 | (static_cast<LPARAM>(in.vk & 0xFF) << 16);
  if (alt) lp |= 1L << 29;
  if (in.down ? wasDown : true) lp |= 1L << 30;
  if (!in.down) lp |= static_cast<LPARAM>(1UL << 31);
  PostLocked(w, msg, in.vk, lp, in.time, s.cursor);
}

}  // namespace

namespace user {

bool ConvertRawInput(Lock& lock) {
  if (S().input.raw.empty()) return false;
  RawInput in = std::move(S().input.raw.front());
  S().input.raw.pop_front();
  switch (in.kind) {
    case RawInput::kMouseMove:
    case RawInput::kButton:
      ConvertMouse(lock, in);
      break;
    case RawInput::kWheel: {
      S().input.cursor = in.pt;
      // The window under the pointer scrolls, focused or not, as the desktop has it today; over
      // no window of the program the focus takes the turn.
      int hit;
      HWND t = MouseTarget(lock, in.pt, &hit);
      if (t == nullptr) t = KeyTargetLocked();
      WPARAM wp = MAKEWPARAM(static_cast<DWORD>(MouseKeyFlagsLocked()), static_cast<DWORD>(in.wheel));
      PostLocked(FindLocked(t), WM_MOUSEWHEEL, wp,
                 MAKELPARAM(static_cast<DWORD>(in.pt.x), static_cast<DWORD>(in.pt.y)), in.time, in.pt);
      break;
    }
    case RawInput::kKey:
      ConvertKey(in);
      break;
    case RawInput::kText: {
      Wnd* w = FindLocked(KeyTargetLocked());
      for (unsigned char c : in.text)
        if (w != nullptr) PostLocked(w, WM_CHAR, c, 1, in.time, S().input.cursor);
      break;
    }
    case RawInput::kDrop: {
      int hit;
      HWND h = MouseTarget(lock, in.pt, &hit);
      Wnd* w = FindLocked(h);
      while (w != nullptr && !(w->exStyle & WS_EX_ACCEPTFILES)) w = w->parent;
      if (w != nullptr && PostLocked(w, WM_DROPFILES, reinterpret_cast<WPARAM>(in.drop), 0, in.time, in.pt))
        break;
      if (g_dropDiscard != nullptr) {
        lock.unlock();
        g_dropDiscard(in.drop);
        lock.lock();
      }
      break;
    }
  }
  return true;
}

void OnWindowGoneLocked(HWND hwnd) {
  // Owners that last had it active fall back to its owner, still theirs.
  if (Wnd* gone = FindLocked(hwnd); gone != nullptr && gone->parent == nullptr)
    for (Wnd* t : S().topLevels)
      if (t != gone && t->lastActivePopup == hwnd) t->lastActivePopup = gone->owner;
  InputState& s = S().input;
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.trackHwnd == hwnd) s.trackHwnd = nullptr;
  if (s.lastClickHwnd == hwnd) s.lastClickHwnd = nullptr;
}

}  // namespace user

void UserQueueMouseMove(POINT screen, DWORD time) {
  RawInput in;
  in.kind = RawInput::kMouseMove;
  in.pt = screen;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserQueueMouseButton(POINT screen, int button, bool down, DWORD time) {
  RawInput in;
  in.kind = RawInput::kButton;
  in.pt = screen;
  in.button = button;
  in.down = down;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserQueueMouseWheel(POINT screen, int delta, DWORD time) {
  RawInput in;
  in.kind = RawInput::kWheel;
  in.pt = screen;
  in.wheel = delta;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserQueueKey(UINT vk, bool down, DWORD time) {
  RawInput in;
  in.kind = RawInput::kKey;
  in.vk = vk;
  in.down = down;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserQueueText(const std::string& text, DWORD time) {
  RawInput in;
  in.kind = RawInput::kText;
  in.text = text;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserQueueDrop(POINT screen, HDROP drop, DWORD time) {
  RawInput in;
  in.kind = RawInput::kDrop;
  in.pt = screen;
  in.drop = drop;
  in.time = time;
  QueueRaw(std::move(in));
}

void UserSetDropDiscard(void (*discard)(HDROP)) {
  g_dropDiscard = discard;
}

// ---- focus and activation --------------------------------------------------------------------

HWND GetFocus() {
  Lock lock(Mutex());
  return S().input.focus;
}

HWND GetActiveWindow() {
  Lock lock(Mutex());
  return S().input.active;
}

HWND GetForegroundWindow() {
  return GetActiveWindow();
}

HWND GetLastActivePopup(HWND hwnd) {
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr) return nullptr;
  if (w->parent != nullptr) return hwnd;
  // Up from the one active last to the first that is still shown, as long as the way leads to `w`.
  Wnd* shown = nullptr;
  Wnd* p = TopLevelLocked(FindLocked(w->lastActivePopup));
  for (int depth = 0; p != nullptr && depth < 16; ++depth, p = TopLevelLocked(FindLocked(p->owner))) {
    if (p == w) return shown != nullptr ? shown->handle : hwnd;
    if (shown == nullptr && IsVisibleLocked(p) && !p->destroying) shown = p;
  }
  return hwnd;
}

BOOL PlatformHeldByModal(HWND window) {
  Lock lock(Mutex());
  return HeldLocked(TopLevelLocked(FindLocked(window))) ? TRUE : FALSE;
}

BOOL PlatformTopmostForModal(HWND window) {
  Lock lock(Mutex());
  Wnd* w = TopLevelLocked(FindLocked(window));
  for (int depth = 0; w != nullptr && depth < 16; ++depth, w = TopLevelLocked(FindLocked(w->owner)))
    if (w->modal && (w->exStyle & WS_EX_TOPMOST)) return TRUE;
  return FALSE;
}

HWND PlatformModalHolder() {
  Lock lock(Mutex());
  Wnd* holder = HolderLocked();
  return holder != nullptr ? holder->handle : nullptr;
}

void PlatformSetModal(HWND window, BOOL modal) {
  HWND raise = nullptr;
  std::vector<HWND> tops;
  {
    Lock lock(Mutex());
    Wnd* w = TopLevelLocked(FindLocked(window));
    if (w == nullptr || w->modal == (modal != FALSE)) return;
    w->modal = modal != FALSE;
    w->holdsAll = false;
    if (w->modal) {
      w->modalOrder = ++S().modalLoops;
      for (Wnd* t : S().topLevels)
        if (t != w && t->modal && IsVisibleLocked(t) && !t->destroying) w->holdsAll = true;
      // Over the program's own loop it comes above all of the program's windows, topmost ones too.
      if (w->holdsAll) raise = w->handle;
    }
    for (Wnd* t : S().topLevels) tops.push_back(t->handle);
  }
  if (raise != nullptr) SetWindowPos(raise, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Which windows are held changed: the display shows each as it now stands.
  for (HWND t : tops) TellDisplayWindowChanged(t);
}

HWND SetFocus(HWND hwnd) {
  if (hwnd != nullptr && !IsWindow(hwnd)) return nullptr;
  if (hwnd != nullptr) {
    HWND top = RootOf(hwnd);
    if (top != GetActiveWindow()) SetActiveWindow(top);
    // A modal window kept the activation: the focus stays with it.
    if (top != GetActiveWindow()) return nullptr;
  }
  HWND old;
  {
    Lock lock(Mutex());
    old = S().input.focus;
    if (old == hwnd) return old;
    S().input.focus = hwnd;
  }
  if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd != nullptr && GetFocus() == hwnd)
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

static HWND Activate(HWND hwnd, WORD how) {
  hwnd = RootOf(hwnd);
  HWND old;
  {
    Lock lock(Mutex());
    // A window a modal window holds back hands activation to that window (a dialog ending under a
    // message box gives it to the box, not to its owner).
    if (Wnd* modal = ModalAboveLocked(FindLocked(hwnd))) hwnd = modal->handle;
    old = S().input.active;
    if (old == hwnd) return old;
    S().input.active = hwnd;
    if (Wnd* w = FindLocked(hwnd)) NoteActiveLocked(w);
  }
  if (old != nullptr && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd != nullptr && GetActiveWindow() == hwnd) {
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  // The focus never stays in a window that lost activation.
  HWND focus = GetFocus();
  if (focus != nullptr && RootOf(focus) != GetActiveWindow()) SetFocus(nullptr);
  return old;
}

HWND SetActiveWindow(HWND hwnd) {
  if (hwnd != nullptr && !IsWindow(hwnd)) return nullptr;
  return Activate(hwnd, WA_ACTIVE);
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  BringWindowToTop(RootOf(hwnd));
  Activate(hwnd, WA_ACTIVE);
  return TRUE;
}

// ---- capture and tracking --------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    Lock lock(Mutex());
    if (FindLocked(hwnd) == nullptr) return nullptr;
    old = S().input.capture;
    S().input.capture = hwnd;
  }
  if (old != nullptr && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    Lock lock(Mutex());
    old = S().input.capture;
    S().input.capture = nullptr;
  }
  if (old != nullptr) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  Lock lock(Mutex());
  return S().input.capture;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (tme == nullptr) return FALSE;
  POINT cursor;
  {
    Lock lock(Mutex());
    InputState& s = S().input;
    if (tme->dwFlags & TME_QUERY) {
      tme->hwndTrack = s.trackHwnd;
      tme->dwFlags = s.trackHwnd ? s.trackFlags : 0;
      tme->dwHoverTime = HOVER_DEFAULT;
      return TRUE;
    }
    if (FindLocked(tme->hwndTrack) == nullptr) return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
      if (s.trackHwnd == tme->hwndTrack) {
        s.trackFlags &= ~(tme->dwFlags & (TME_LEAVE | TME_HOVER));
        if (!(s.trackFlags & TME_LEAVE)) s.trackHwnd = nullptr;
      }
      return TRUE;
    }
    if (!(tme->dwFlags & TME_LEAVE)) return TRUE;  // hovering is not tracked here
    cursor = s.cursor;
  }
  int hit = HTNOWHERE;
  HWND under = HitWindow(cursor, &hit);
  bool nc = (tme->dwFlags & TME_NONCLIENT) != 0;
  Lock lock(Mutex());
  InputState& s = S().input;
  if (under != tme->hwndTrack || nc != (hit != HTCLIENT)) {
    // Not over it now: the leave is due at once.
    PostLocked(FindLocked(tme->hwndTrack), nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0, NowMs(), s.cursor);
    return TRUE;
  }
  s.trackHwnd = tme->hwndTrack;
  s.trackFlags = tme->dwFlags & (TME_LEAVE | TME_NONCLIENT);
  return TRUE;
}

// ---- cursor position and keys ------------------------------------------------------------------

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  Lock lock(Mutex());
  *point = S().input.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  UserQueueMouseMove(POINT{x, y}, 0);
  Lock lock(Mutex());
  S().input.cursor = POINT{x, y};
  return TRUE;
}

SHORT GetKeyState(int vk) {
  Lock lock(Mutex());
  BYTE k = S().input.keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  Lock lock(Mutex());
  return static_cast<SHORT>((S().input.keys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() {
  return 500;
}

// ---- translation ---------------------------------------------------------------------------

static int CharFor(UINT vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (ctrl) return -1;
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  struct Oem {
    UINT vk;
    char plain, shifted;
  };
  static const Oem kOem[] = {{VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
                             {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                             {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
                             {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},
                             {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
                             {VK_DIVIDE, '/', '/'},    {VK_SPACE, ' ', ' '},      {VK_RETURN, '\r', '\r'},
                             {VK_BACK, '\b', '\b'},    {VK_TAB, '\t', '\t'},      {VK_ESCAPE, 0x1B, 0x1B}};
  for (const Oem& o : kOem)
    if (o.vk == vk) return shift ? o.shifted : o.plain;
  return -1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  int c = CharFor(static_cast<UINT>(msg->wParam), shift, caps, ctrl);
  if (c < 0) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  Lock lock(Mutex());
  return PostLocked(FindLocked(msg->hwnd), charMsg, static_cast<WPARAM>(c), msg->lParam, msg->time, msg->pt)
             ? TRUE
             : FALSE;
}
