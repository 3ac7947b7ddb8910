#include "platform/base/Threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/Errors.h"

namespace {

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// Offsets from the process's own nice value for each priority level, as the platform's
// thread priorities are relative to the process's class.
int NiceOffsetFor(int priority) {
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  if (priority >= THREAD_PRIORITY_TIME_CRITICAL) return -15;
  switch (priority) {
    case THREAD_PRIORITY_LOWEST:
      return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
      return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
      return -5;
    case THREAD_PRIORITY_HIGHEST:
      return -10;
    default:
      return 0;
  }
}

int ProcessNice() {
  static const int base = [] {
    const int saved = errno;
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    const int result = errno == 0 ? value : 0;
    errno = saved;
    return result;
  }();
  return base;
}

// Failure (no right to raise priority) leaves the thread as it is.
void ApplyNice(DWORD tid, int priority) {
  if (tid == 0) return;
  int nice = ProcessNice() + NiceOffsetFor(priority);
  nice = nice < -20 ? -20 : nice > 19 ? 19 : nice;
  const int saved = errno;
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
  errno = saved;
}

class ThreadObject : public KernelObject {
 public:
  bool Wait(DWORD ms) override {
    std::unique_lock hold(lock_);
    const auto done = [this] { return done_; };
    if (ms == INFINITE) {
      changed_.wait(hold, done);
      return true;
    }
    return changed_.wait_for(hold, std::chrono::milliseconds(ms), done);
  }

  void Run(LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    int priority;
    {
      std::unique_lock hold(lock_);
      tid_ = GetCurrentThreadId();
      changed_.notify_all();
      changed_.wait(hold, [this] { return resumed_; });
      priority = priority_;
    }
    // Always set: a new thread would otherwise inherit its creator's level.
    ApplyNice(tid_, priority);
    const DWORD code = start(parameter);
    {
      std::lock_guard hold(lock_);
      exitCode_ = code;
      done_ = true;
    }
    changed_.notify_all();
  }

  DWORD WaitForId() {
    std::unique_lock hold(lock_);
    changed_.wait(hold, [this] { return tid_ != 0; });
    return tid_;
  }

  DWORD Resume() {
    std::lock_guard hold(lock_);
    const DWORD previous = resumed_ ? 0 : 1;
    resumed_ = true;
    changed_.notify_all();
    return previous;
  }

  void SetResumed(bool resumed) {
    std::lock_guard hold(lock_);
    resumed_ = resumed;
  }

  void SetPriority(int priority) {
    DWORD tid;
    bool started;
    {
      std::lock_guard hold(lock_);
      priority_ = priority;
      tid = tid_;
      started = resumed_ && !done_;
    }
    if (started) ApplyNice(tid, priority);
  }

  int Priority() {
    std::lock_guard hold(lock_);
    return priority_;
  }

  DWORD ExitCode() {
    std::lock_guard hold(lock_);
    return done_ ? exitCode_ : STILL_ACTIVE;
  }

  DWORD Id() {
    std::lock_guard hold(lock_);
    return tid_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  DWORD tid_ = 0;
  bool resumed_ = false;
  bool done_ = false;
  int priority_ = THREAD_PRIORITY_NORMAL;
  DWORD exitCode_ = STILL_ACTIVE;
};

// Priorities asked for by threads that the layer did not start (the main thread).
thread_local int t_ownPriority = THREAD_PRIORITY_NORMAL;

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*security*/, SIZE_T /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>();
  object->SetResumed((flags & CREATE_SUSPENDED) == 0);
  try {
    std::thread([object, start, parameter] { object->Run(start, parameter); }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const DWORD tid = object->WaitForId();
  if (threadId != nullptr) *threadId = tid;
  return MakeHandle(object);
}

DWORD ResumeThread(HANDLE thread) {
  auto object = LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return object->Resume();
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (thread == kCurrentThread) {
    t_ownPriority = priority;
    ApplyNice(GetCurrentThreadId(), priority);
    return TRUE;
  }
  auto object = LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->SetPriority(priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  if (thread == kCurrentThread) return t_ownPriority;
  auto object = LookupHandleAs<ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return object->Priority();
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = LookupHandleAs<ThreadObject>(thread);
  if (!object || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = object->ExitCode();
  return TRUE;
}

HANDLE GetCurrentThread() {
  return kCurrentThread;
}

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(syscall(SYS_gettid));
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(getpid());
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

LONG InterlockedIncrement(volatile LONG* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  LONG expected = comparand;
  __atomic_compare_exchange_n(target, &expected, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return expected;
}
