#include "platform/base/CTime.h"

#include <string>

namespace {

CString FormatTm(const std::tm& tm, const char* format) {
  if (format == nullptr || *format == '\0') return CString();
  // strftime gives 0 both for "no room" and for an empty result: grow until it fits or is clearly empty.
  for (size_t size = 128; size <= 65536; size *= 4) {
    std::string out(size, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the caller's format, as the class library takes it
    const size_t n = std::strftime(out.data(), size, format, &tm);
#pragma GCC diagnostic pop
    if (n > 0) return CString(out.data(), static_cast<int>(n));
  }
  return CString();
}

}  // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = dst;
  time_ = std::mktime(&tm);
}

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst) {}

CTime CTime::GetCurrentTime() {
  return CTime(std::time(nullptr));
}

std::tm CTime::Local() const {
  std::tm tm{};
  localtime_r(&time_, &tm);
  return tm;
}

CString CTime::Format(const char* format) const {
  return FormatTm(Local(), format);
}

CString CTime::FormatGmt(const char* format) const {
  std::tm tm{};
  gmtime_r(&time_, &tm);
  return FormatTm(tm, format);
}
