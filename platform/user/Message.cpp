// Message queues: posting, sending across threads, retrieval with paint and timer generation.
#include "platform/user/Message.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/Threads.h"
#include "platform/user/DisplayDriver.h"
#include "platform/user/Paint.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

namespace user {

namespace {

// Releases everything waiting on a thread's queue when the thread ends.
struct QueueHolder {
  ThreadQueue* q = nullptr;
  ~QueueHolder() {
    if (q == nullptr) return;
    // A worker's windows end with it, as on the platform. The main thread's are left alone: at
    // process exit the objects behind their procedures may already be gone.
    if (static_cast<pid_t>(syscall(SYS_gettid)) != getpid()) {
      std::vector<HWND> mine;
      {
        Lock lock(Mutex());
        for (auto& [h, w] : S().windows)
          if (w->queue == q && w->parent == nullptr) mine.push_back(h);
      }
      for (HWND h : mine) DestroyWindow(h);
    }
    Lock lock(Mutex());
    for (auto& sm : q->incoming) {
      sm->done = true;
      sm->result = 0;
      if (sm->sender != nullptr) sm->sender->cv.notify_all();
    }
    q->incoming.clear();
    for (auto& [h, w] : S().windows)
      if (w->queue == q) w->queue = nullptr;
    auto& t = S().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.queue == q; }), t.end());
    S().queues.erase(q->threadId);
    delete q;
    q = nullptr;  // a later call on this thread (at exit) makes a new queue, never uses this one
  }
};

thread_local QueueHolder t_queue;

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd != nullptr) return false;
  } else if (hwnd != nullptr && m.hwnd != hwnd) {
    Wnd* target = FindLocked(m.hwnd);
    Wnd* filter = FindLocked(hwnd);
    if (target == nullptr || filter == nullptr || !IsDescendantLocked(filter, target)) return false;
  }
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

// Serves messages other threads sent to this one. Called with the lock held; drops it around the
// window procedure.
void ServeSentLocked(Lock& lock, ThreadQueue* q) {
  while (!q->incoming.empty()) {
    std::shared_ptr<SentMessage> sm = q->incoming.front();
    q->incoming.pop_front();
    LRESULT result = 0;
    if (FindLocked(sm->hwnd) != nullptr) {
      q->inSend.push_back(sm->sender != nullptr);
      lock.unlock();
      result = CallProc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
      lock.lock();
      q->inSend.pop_back();
    }
    if (!sm->done) {
      sm->result = result;
      sm->done = true;
      if (sm->sender != nullptr) sm->sender->cv.notify_all();
    }
  }
}

Wnd* FindPaintLocked(Wnd* w, ThreadQueue* q, HWND filter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (w->queue == q && NeedsPaintLocked(w) && !w->destroying) {
    if (filter == nullptr) return w;
    Wnd* f = FindLocked(filter);
    if (f != nullptr && IsDescendantLocked(f, w)) return w;
  }
  for (Wnd* c : w->children)
    if (Wnd* found = FindPaintLocked(c, q, filter)) return found;
  return nullptr;
}

bool InRange(UINT msg, UINT lo, UINT hi) {
  return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

// One pass over the sources of messages, in the platform's order. Returns true with *out filled.
bool TakeLocked(Lock& lock, ThreadQueue* q, MSG* out, HWND hwnd, UINT lo, UINT hi, UINT remove) {
  for (;;) {
    ServeSentLocked(lock, q);
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!Matches(*it, hwnd, lo, hi)) continue;
      *out = *it;
      if (remove & PM_REMOVE) q->posted.erase(it);
      return true;
    }
    if (!S().input.raw.empty()) {
      if (ConvertRawInput(lock)) continue;
    }
    break;
  }
  if (q->quit) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, NowMs(), S().input.cursor};
    if (remove & PM_REMOVE) q->quit = false;
    return true;
  }
  if (InRange(WM_PAINT, lo, hi) && hwnd != reinterpret_cast<HWND>(-1)) {
    for (Wnd* top : S().topLevels) {
      if (Wnd* w = FindPaintLocked(top, q, hwnd)) {
        *out = MSG{w->handle, WM_PAINT, 0, 0, NowMs(), S().input.cursor};
        return true;
      }
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    auto now = Clock::now();
    for (Timer& t : S().timers) {
      if (t.queue != q || t.due > now) continue;
      MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), NowMs(), S().input.cursor};
      if (!Matches(m, hwnd, lo, hi)) continue;
      *out = m;
      if (remove & PM_REMOVE) t.due = now + std::chrono::milliseconds(t.interval);
      return true;
    }
  }
  return false;
}

Clock::time_point NextTimerLocked(ThreadQueue* q) {
  auto next = Clock::time_point::max();
  for (const Timer& t : S().timers)
    if (t.queue == q) next = std::min(next, t.due);
  return next;
}

// Waits until something may have arrived. Lets the display work first when this thread runs it.
void WaitLocked(Lock& lock, ThreadQueue* q) {
  lock.unlock();
  int limitMs = LetDisplayWork();
  lock.lock();
  if (!q->incoming.empty() || !q->posted.empty() || !S().input.raw.empty() || q->quit) return;
  auto until = NextTimerLocked(q);
  if (limitMs >= 0) until = std::min(until, Clock::now() + std::chrono::milliseconds(limitMs));
  if (until == Clock::time_point::max())
    q->cv.wait(lock);
  else
    q->cv.wait_until(lock, until);
}

bool Retrieve(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove, bool wait) {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  MSG m{};
  for (;;) {
    if (TakeLocked(lock, q, &m, hwnd, lo, hi, remove)) break;
    if (!wait) {
      lock.unlock();
      LetDisplayWork();
      return false;
    }
    WaitLocked(lock, q);
  }
  q->last = m;
  if (msg != nullptr) *msg = m;
  return true;
}

}  // namespace

ThreadQueue* CurrentQueue() {
  if (t_queue.q != nullptr) return t_queue.q;
  auto* q = new ThreadQueue;
  q->threadId = ::GetCurrentThreadId();
  Lock lock(Mutex());
  S().queues[q->threadId] = q;
  t_queue.q = q;
  return q;
}

DWORD NowMs() {
  static const auto start = Clock::now();
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void WakeAllLocked() {
  for (auto& [id, q] : S().queues) q->cv.notify_all();
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Lock lock(Mutex());
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr) return 0;
    proc = w->proc;
  }
  return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool PostLocked(Wnd* w, UINT msg, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt) {
  if (w == nullptr || w->queue == nullptr) return false;
  w->queue->posted.push_back(MSG{w->handle, msg, wParam, lParam, time, pt});
  w->queue->cv.notify_all();
  return true;
}

void ReleaseSendsForLocked(HWND hwnd) {
  for (auto& [id, q] : S().queues) {
    for (auto it = q->incoming.begin(); it != q->incoming.end();) {
      if ((*it)->hwnd != hwnd) {
        ++it;
        continue;
      }
      (*it)->done = true;
      (*it)->result = 0;
      if ((*it)->sender != nullptr) (*it)->sender->cv.notify_all();
      it = q->incoming.erase(it);
    }
  }
}

}  // namespace user

using namespace user;

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m{};
  Retrieve(&m, hwnd, filterMin, filterMax, PM_REMOVE, true);
  if (msg != nullptr) *msg = m;
  return m.message != WM_QUIT;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return Retrieve(msg, hwnd, filterMin, filterMax, removeFlags, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  MSG m;
  if (TakeLocked(lock, q, &m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  WaitLocked(lock, q);
  return TRUE;
}

DWORD GetQueueStatus(UINT) {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  DWORD s = 0;
  if (!q->posted.empty()) s |= QS_POSTMESSAGE;
  if (!q->incoming.empty()) s |= QS_SENDMESSAGE;
  if (!S().input.raw.empty()) s |= QS_INPUT;
  return s;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, NowMs());
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  ThreadQueue* q = CurrentQueue();
  {
    Lock lock(Mutex());
    q->inSend.push_back(false);
  }
  LRESULT r = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  {
    Lock lock(Mutex());
    q->inSend.pop_back();
    // A WM_PAINT the procedure did not validate keeps coming back, as on the platform; the
    // non-client part is dropped so that it is painted once.
    if (msg->message == WM_PAINT)
      if (Wnd* w = FindLocked(msg->hwnd)) w->ncPaint = false, w->internalPaint = false;
  }
  return r;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == nullptr) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
  Lock lock(Mutex());
  if (hwnd == HWND_BROADCAST) {
    for (Wnd* w : S().topLevels) PostLocked(w, msg, wParam, lParam, NowMs(), S().input.cursor);
    return TRUE;
  }
  return PostLocked(FindLocked(hwnd), msg, wParam, lParam, NowMs(), S().input.cursor) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  Lock lock(Mutex());
  auto it = S().queues.find(threadId);
  if (it == S().queues.end()) return FALSE;
  it->second->posted.push_back(MSG{nullptr, msg, wParam, lParam, NowMs(), S().input.cursor});
  it->second->cv.notify_all();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  q->quit = true;
  q->quitCode = exitCode;
  q->cv.notify_all();
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      Lock lock(Mutex());
      for (Wnd* w : S().topLevels) tops.push_back(w->handle);
    }
    for (HWND h : tops) SendMessageA(h, msg, wParam, lParam);
    return 0;
  }
  ThreadQueue* me = CurrentQueue();
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || w->queue == nullptr) return 0;
  if (w->queue == me) {
    lock.unlock();
    return CallProc(hwnd, msg, wParam, lParam);
  }
  auto sm = std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam, 0, false, me});
  w->queue->incoming.push_back(sm);
  w->queue->cv.notify_all();
  // While waiting, keep serving what other threads send here, so that a send back cannot deadlock.
  while (!sm->done) {
    ServeSentLocked(lock, me);
    if (!sm->done) me->cv.wait(lock);
  }
  return sm->result;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue* me = CurrentQueue();
  Lock lock(Mutex());
  Wnd* w = FindLocked(hwnd);
  if (w == nullptr || w->queue == nullptr) return FALSE;
  if (w->queue == me) {
    lock.unlock();
    CallProc(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  w->queue->incoming.push_back(
      std::make_shared<SentMessage>(SentMessage{hwnd, msg, wParam, lParam, 0, false, nullptr}));
  w->queue->cv.notify_all();
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL InSendMessage() {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  for (auto it = q->inSend.rbegin(); it != q->inSend.rend(); ++it) return *it ? TRUE : FALSE;
  return FALSE;
}

BOOL ReplyMessage(LRESULT) {
  return FALSE;
}

DWORD GetMessagePos() {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  return static_cast<DWORD>(MAKELONG(static_cast<DWORD>(q->last.pt.x), static_cast<DWORD>(q->last.pt.y)));
}

LONG GetMessageTime() {
  ThreadQueue* q = CurrentQueue();
  Lock lock(Mutex());
  return static_cast<LONG>(q->last.time);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  ThreadQueue* me = CurrentQueue();
  Lock lock(Mutex());
  ThreadQueue* q = me;
  if (hwnd != nullptr) {
    Wnd* w = FindLocked(hwnd);
    if (w == nullptr || w->queue == nullptr) return 0;
    q = w->queue;
  } else {
    id = S().nextTimerId++;
  }
  elapseMs = std::max<UINT>(elapseMs, 10);
  auto due = Clock::now() + std::chrono::milliseconds(elapseMs);
  for (Timer& t : S().timers) {
    if (t.hwnd == hwnd && t.id == id && t.queue == q) {
      t.interval = elapseMs;
      t.proc = proc;
      t.due = due;
      return hwnd != nullptr ? (id != 0 ? id : 1) : id;
    }
  }
  S().timers.push_back(Timer{hwnd, id, elapseMs, proc, q, due});
  q->cv.notify_all();
  return hwnd != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  ThreadQueue* me = CurrentQueue();
  Lock lock(Mutex());
  auto& t = S().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) {
    return x.hwnd == hwnd && x.id == id && (hwnd != nullptr || x.queue == me);
  });
  if (it == t.end()) return FALSE;
  ThreadQueue* q = it->queue;
  t.erase(it);
  // A WM_TIMER already posted for it is not delivered any more.
  q->posted.erase(
      std::remove_if(q->posted.begin(), q->posted.end(),
                     [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
      q->posted.end());
  return TRUE;
}

int PlatformPumpMessages() {
  int n = 0;
  MSG m;
  // Bounded so that a WM_PAINT handler that never validates cannot hang the caller.
  while (n < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    ++n;
  }
  return n;
}
