// COleDateTime: a date and time as days since 30 December 1899 with the time as the fraction,
// read and written in the user's locale (Chinese: year first, "2024/3/5 8:05:00").
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

using DATE = double;
using LCID = DWORD;

#define LANG_USER_DEFAULT 0x0400
#define LOCALE_USER_DEFAULT 0x0400
#define VAR_TIMEVALUEONLY 0x00000001
#define VAR_DATEVALUEONLY 0x00000002

class PLATFORM_API COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }
  explicit COleDateTime(const SYSTEMTIME& time);

  static COleDateTime GetCurrentTime();

  // 0 and a valid value for years 100..9999 and real calendar days and times; else invalid.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  // Dates "2024-3-5", "2024/03/05", "2024.3.5", "2024年3月5日", a time "8:05[:30]", or a date and a
  // time separated by blanks. Anything else leaves the value invalid and returns false.
  bool ParseDateTime(LPCSTR text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);
  // Empty for an invalid value; VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY pick one half.
  CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  bool GetAsSystemTime(SYSTEMTIME& time) const;

  // Seconds from the epoch of DATE; orders values the way the calendar does, also before 1899.
  long long SerialSeconds() const { return seconds_; }

  bool operator==(const COleDateTime& o) const { return seconds_ == o.seconds_; }
  bool operator!=(const COleDateTime& o) const { return seconds_ != o.seconds_; }
  bool operator<(const COleDateTime& o) const { return seconds_ < o.seconds_; }
  bool operator>(const COleDateTime& o) const { return seconds_ > o.seconds_; }
  bool operator<=(const COleDateTime& o) const { return seconds_ <= o.seconds_; }
  bool operator>=(const COleDateTime& o) const { return seconds_ >= o.seconds_; }

  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  void Fields(int* y, int* mo, int* d, int* h, int* mi, int* s) const;
  long long seconds_ = 0;
};
