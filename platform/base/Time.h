// Clocks and the platform's time records.
#pragma once

#include "platform/base/Types.h"

// Milliseconds since an arbitrary start, wrapping like the platform's counter.
PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();
PLATFORM_API void GetLocalTime(LPSYSTEMTIME time);
PLATFORM_API void GetSystemTime(LPSYSTEMTIME time);
PLATFORM_API void GetSystemTimeAsFileTime(LPFILETIME time);

// FILETIME counts 100 ns units since 1601-01-01 (UTC or local, as named).
PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
PLATFORM_API BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);
PLATFORM_API BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
PLATFORM_API BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
PLATFORM_API BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME file);
PLATFORM_API LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// Conversions used by the file functions.
PLATFORM_API FILETIME FileTimeFromUnix(long long seconds, long nanoseconds);
PLATFORM_API long long UnixFromFileTime(const FILETIME& time, long* nanoseconds = nullptr);
