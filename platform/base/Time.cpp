#include "platform/base/Time.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>

#include "platform/base/Errors.h"

namespace {

constexpr long long kUnitsPerSecond = 10000000LL;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr long long kEpochDelta = 11644473600LL;

ULONGLONG ToUnits(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME FromUnits(ULONGLONG units) {
  return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFFu), static_cast<DWORD>(units >> 32)};
}

void FillSystemTime(const std::tm& tm, int ms, LPSYSTEMTIME out) {
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(ms);
}

void Now(bool local, LPSYSTEMTIME out) {
  if (out == nullptr) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t seconds = ts.tv_sec;
  std::tm tm{};
  if (local) {
    localtime_r(&seconds, &tm);
  } else {
    gmtime_r(&seconds, &tm);
  }
  FillSystemTime(tm, static_cast<int>(ts.tv_nsec / 1000000), out);
}

// Offset of local time from UTC, in seconds, at the given UTC instant.
long LocalOffsetAt(time_t utc) {
  std::tm tm{};
  localtime_r(&utc, &tm);
  return tm.tm_gmtoff;
}

}  // namespace

DWORD GetTickCount() {
  return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void GetLocalTime(LPSYSTEMTIME time) {
  Now(true, time);
}

void GetSystemTime(LPSYSTEMTIME time) {
  Now(false, time);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  *time = FileTimeFromUnix(ts.tv_sec, ts.tv_nsec);
}

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
  const long long units = (seconds + kEpochDelta) * kUnitsPerSecond + nanoseconds / 100;
  return FromUnits(units < 0 ? 0 : static_cast<ULONGLONG>(units));
}

long long UnixFromFileTime(const FILETIME& time, long* nanoseconds) {
  const ULONGLONG units = ToUnits(time);
  if (nanoseconds != nullptr) *nanoseconds = static_cast<long>(units % kUnitsPerSecond) * 100;
  return static_cast<long long>(units / kUnitsPerSecond) - kEpochDelta;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file) {
  if (system == nullptr || file == nullptr || system->wMonth < 1 || system->wMonth > 12 || system->wDay < 1 ||
      system->wDay > 31 || system->wHour > 23 || system->wMinute > 59 || system->wSecond > 59 ||
      system->wMilliseconds > 999 || system->wYear < 1601) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::tm tm{};
  tm.tm_year = system->wYear - 1900;
  tm.tm_mon = system->wMonth - 1;
  tm.tm_mday = system->wDay;
  tm.tm_hour = system->wHour;
  tm.tm_min = system->wMinute;
  tm.tm_sec = system->wSecond;
  const time_t seconds = timegm(&tm);
  *file = FileTimeFromUnix(seconds, static_cast<long>(system->wMilliseconds) * 1000000L);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system) {
  if (file == nullptr || system == nullptr) return FALSE;
  long ns = 0;
  const time_t seconds = static_cast<time_t>(UnixFromFileTime(*file, &ns));
  std::tm tm{};
  if (gmtime_r(&seconds, &tm) == nullptr) return FALSE;
  FillSystemTime(tm, static_cast<int>(ns / 1000000), system);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
  if (local == nullptr || utc == nullptr) return FALSE;
  long ns = 0;
  const long long seconds = UnixFromFileTime(*local, &ns);
  // The offset at the local instant read as UTC, corrected once for a change across it.
  long offset = LocalOffsetAt(static_cast<time_t>(seconds));
  offset = LocalOffsetAt(static_cast<time_t>(seconds - offset));
  *utc = FileTimeFromUnix(seconds - offset, ns);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (utc == nullptr || local == nullptr) return FALSE;
  long ns = 0;
  const long long seconds = UnixFromFileTime(*utc, &ns);
  *local = FileTimeFromUnix(seconds + LocalOffsetAt(static_cast<time_t>(seconds)), ns);
  return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME file) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(((dosDate >> 9) & 0x7F) + 1980);
  st.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
  st.wDay = static_cast<WORD>(dosDate & 0x1F);
  st.wHour = static_cast<WORD>((dosTime >> 11) & 0x1F);
  st.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
  st.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
  return SystemTimeToFileTime(&st, file);
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const ULONGLONG x = ToUnits(*a);
  const ULONGLONG y = ToUnits(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}
