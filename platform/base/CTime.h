// The class library's calendar time, in local time, to the second.
#pragma once

#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class PLATFORM_API CTime {
 public:
  CTime() = default;
  explicit CTime(time_t time) : time_(time) {}
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  explicit CTime(const SYSTEMTIME& time, int dst = -1);

  static CTime GetCurrentTime();

  time_t GetTime() const { return time_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  // 1 = Sunday ... 7 = Saturday.
  int GetDayOfWeek() const { return Local().tm_wday + 1; }

  // strftime-style format in program text.
  CString Format(const char* format) const;
  CString FormatGmt(const char* format) const;

  bool operator==(const CTime& other) const { return time_ == other.time_; }
  bool operator!=(const CTime& other) const { return time_ != other.time_; }
  bool operator<(const CTime& other) const { return time_ < other.time_; }
  bool operator>(const CTime& other) const { return time_ > other.time_; }
  bool operator<=(const CTime& other) const { return time_ <= other.time_; }
  bool operator>=(const CTime& other) const { return time_ >= other.time_; }

 private:
  std::tm Local() const;
  time_t time_ = 0;
};
