// Threads, priorities, sleeping and atomic counters.
#pragma once

#include "platform/base/KernelObject.h"
#include "platform/base/Types.h"

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
#define CREATE_SUSPENDED 0x00000004u

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using PTHREAD_START_ROUTINE = LPTHREAD_START_ROUTINE;

// Starts a detached thread that ends by returning from its procedure. With
// CREATE_SUSPENDED it waits for ResumeThread before running.
PLATFORM_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                                 LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                 LPDWORD threadId);
PLATFORM_API DWORD ResumeThread(HANDLE thread);
// Priorities map to the thread's nice value. Raising it needs a right the system
// may refuse; the thread then quietly keeps normal priority. The requested value is
// what GetThreadPriority reports, as the callers expect of the platform.
PLATFORM_API BOOL SetThreadPriority(HANDLE thread, int priority);
PLATFORM_API int GetThreadPriority(HANDLE thread);
PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// A pseudo handle meaning "the calling thread".
PLATFORM_API HANDLE GetCurrentThread();
PLATFORM_API DWORD GetCurrentThreadId();
PLATFORM_API DWORD GetCurrentProcessId();
PLATFORM_API void Sleep(DWORD ms);

PLATFORM_API LONG InterlockedIncrement(volatile LONG* value);
PLATFORM_API LONG InterlockedDecrement(volatile LONG* value);
PLATFORM_API LONG InterlockedExchange(volatile LONG* target, LONG value);
PLATFORM_API LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);
PLATFORM_API LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
