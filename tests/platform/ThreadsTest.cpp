#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/Base.h"
#include "tests/support/WaitUntil.h"

namespace {

struct Job {
  std::atomic<DWORD> seenId{0};
  std::atomic<bool> done{false};
  int value = 0;
};

UINT RunJob(LPVOID parameter) {
  auto* job = static_cast<Job*>(parameter);
  job->value = 7;
  job->seenId = GetCurrentThreadId();
  job->done = true;
  return 0;
}

bool WaitFor(const std::atomic<bool>& flag) {
  return testwait::Until([&] { return flag.load(); });
}

TEST(Threads, AfxBeginThreadRunsTheProcedureWithItsParameter) {
  for (int priority : {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_LOWEST}) {
    Job job;
    CWinThread* thread = AfxBeginThread(RunJob, &job, priority);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor(job.done));
    EXPECT_EQ(job.value, 7);
    EXPECT_NE(job.seenId.load(), GetCurrentThreadId());
  }
}

TEST(Threads, SuspendedThreadKeepsItsObjectUntilDeleted) {
  Job job;
  CWinThread* thread = AfxBeginThread(RunJob, &job, THREAD_PRIORITY_TIME_CRITICAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  EXPECT_NE(thread->m_nThreadID, 0u);
  EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_TIME_CRITICAL);  // refused rights fall back quietly
  Sleep(20);
  EXPECT_FALSE(job.done);
  thread->ResumeThread();
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, testwait::kLimit / std::chrono::milliseconds(1)), WAIT_OBJECT_0);
  EXPECT_EQ(job.seenId.load(), thread->m_nThreadID);
  delete thread;
}

// Held until the test has looked at the running thread, so a slow machine cannot end it early.
std::atomic<bool> g_releaseThread{false};

DWORD WINAPI ReturnParameter(LPVOID parameter) {
  while (!g_releaseThread) Sleep(1);
  return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(parameter));
}

TEST(Threads, CreateThreadHandlesWaitAndGiveExitCodes) {
  g_releaseThread = false;  // a repeated run finds it released by the one before
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(UINT_PTR{5}), 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  g_releaseThread = true;
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(SetThreadPriority(h, THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_EQ(GetThreadPriority(h), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
}

TEST(Sync, CriticalSectionsAreRecursiveAndExclusive) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner may enter again
  std::atomic<bool> otherGotIn{false};
  std::thread other([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; });
  other.join();
  EXPECT_FALSE(otherGotIn);
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);

  long counter = 0;  // plain on purpose: only the lock protects it
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&section);

  CCriticalSection lockObject;
  {
    CSingleLock hold(&lockObject, TRUE);
    EXPECT_TRUE(hold.IsLocked());
    hold.Unlock();
    EXPECT_FALSE(hold.IsLocked());
    hold.Lock();
  }
  EXPECT_TRUE(TryEnterCriticalSection(lockObject));  // released with the scope
  LeaveCriticalSection(lockObject);
}

TEST(Sync, InterlockedCountersAndEvents) {
  volatile LONG value = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) InterlockedIncrement(&value);
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(value, 4000);
  EXPECT_EQ(InterlockedDecrement(&value), 3999);
  EXPECT_EQ(InterlockedExchange(&value, 5), 3999);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
  EXPECT_EQ(value, 9);

  HANDLE autoReset = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);
  std::thread setter([&] {
    Sleep(20);
    SetEvent(autoReset);
  });
  EXPECT_EQ(WaitForSingleObject(autoReset, testwait::kLimit / std::chrono::milliseconds(1)), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);  // taken by the first wait
  setter.join();
  CloseHandle(autoReset);
  HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(manual);
}

}  // namespace
