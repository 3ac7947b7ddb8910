#include "platform/afx/OleDateTime.h"

#include <cctype>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/Time.h"

namespace {

constexpr long long kDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

const long long kEpochDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// Cuts the text into numbers and the separators between them.
struct Token {
  bool number;
  long value;
  int digits;
  std::string sep;
};

bool Tokenize(const char* text, std::vector<Token>& out) {
  const char* p = text;
  while (*p != '\0') {
    if (isdigit(static_cast<unsigned char>(*p))) {
      long v = 0;
      int n = 0;
      while (isdigit(static_cast<unsigned char>(*p))) {
        if (++n > 6) return false;
        v = v * 10 + (*p++ - '0');
      }
      out.push_back({true, v, n, {}});
    } else {
      std::string sep;
      while (*p != '\0' && !isdigit(static_cast<unsigned char>(*p))) sep += *p++;
      out.push_back({false, 0, 0, sep});
    }
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The three separators of a date written in one style: "-", "/", "." or 年 月 日 (program text).
bool DateSeparators(const std::string& a, const std::string& b, const std::string& end) {
  static const char* const kYear = "年";
  static const char* const kMonth = "月";
  static const char* const kDayMark = "日";
  if (a == kYear && b == kMonth) return end == kDayMark || end.empty();
  return (a == "-" || a == "/" || a == ".") && a == b && end.empty();
}

int FullYear(const Token& t) {
  if (t.digits > 2) return static_cast<int>(t.value);
  return static_cast<int>(t.value < 30 ? 2000 + t.value : 1900 + t.value);
}

bool ParseDatePart(const std::string& text, int* y, int* mo, int* d) {
  std::vector<Token> t;
  if (!Tokenize(text.c_str(), t)) return false;
  if (t.size() < 5 || t.size() > 6) return false;
  if (!t[0].number || t[1].number || !t[2].number || t[3].number || !t[4].number) return false;
  std::string end = t.size() == 6 ? t[5].sep : std::string();
  if (!DateSeparators(t[1].sep, t[3].sep, end)) return false;
  *y = FullYear(t[0]);
  *mo = static_cast<int>(t[2].value);
  *d = static_cast<int>(t[4].value);
  return true;
}

bool ParseTimePart(const std::string& text, int* h, int* mi, int* s) {
  std::vector<Token> t;
  if (!Tokenize(text.c_str(), t)) return false;
  if (t.size() != 3 && t.size() != 5) return false;
  if (!t[0].number || t[1].sep != ":" || !t[2].number) return false;
  if (t.size() == 5 && (t[3].sep != ":" || !t[4].number)) return false;
  *h = static_cast<int>(t[0].value);
  *mi = static_cast<int>(t[2].value);
  *s = t.size() == 5 ? static_cast<int>(t[4].value) : 0;
  return true;
}

}  // namespace

COleDateTime::COleDateTime(const SYSTEMTIME& t) {
  SetDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return COleDateTime(t);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
            day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
            second >= 0 && second < 60;
  if (!ok) {
    m_status = invalid;
    m_dt = 0;
    seconds_ = 0;
    return 1;
  }
  long long days = DaysFromCivil(year, month, day) - kEpochDays;
  long long secs = hour * 3600LL + minute * 60LL + second;
  seconds_ = days * kDay + secs;
  // DATE keeps the time as a positive fraction also before the epoch.
  double frac = static_cast<double>(secs) / kDay;
  m_dt = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
  m_status = valid;
  return 0;
}

bool COleDateTime::ParseDateTime(LPCSTR text, DWORD flags, LCID locale) {
  (void)flags;
  (void)locale;
  m_status = invalid;
  if (text == nullptr) return false;
  std::string all = Trimmed(text);
  size_t blank = all.find_first_of(" \t");
  std::string datePart = all, timePart;
  if (blank != std::string::npos) {
    datePart = all.substr(0, blank);
    timePart = Trimmed(all.substr(blank));
  } else if (all.find(':') != std::string::npos) {
    datePart.clear();
    timePart = all;
  }
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  if (!datePart.empty() && !ParseDatePart(datePart, &y, &mo, &d)) return false;
  if (!timePart.empty() && !ParseTimePart(timePart, &h, &mi, &s)) return false;
  if (datePart.empty() && timePart.empty()) return false;
  return SetDateTime(y, mo, d, h, mi, s) == 0;
}

void COleDateTime::Fields(int* y, int* mo, int* d, int* h, int* mi, int* s) const {
  long long days = seconds_ >= 0 ? seconds_ / kDay : -((-seconds_ + kDay - 1) / kDay);
  long long secs = seconds_ - days * kDay;
  CivilFromDays(days + kEpochDays, y, mo, d);
  *h = static_cast<int>(secs / 3600);
  *mi = static_cast<int>(secs / 60 % 60);
  *s = static_cast<int>(secs % 60);
}

CString COleDateTime::Format(DWORD flags, LCID locale) const {
  (void)locale;
  if (m_status != valid) return CString();
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  bool hasTime = seconds_ % kDay != 0;
  bool hasDate = seconds_ < 0 || seconds_ >= kDay;
  bool showDate = (flags & VAR_DATEVALUEONLY) || (!(flags & VAR_TIMEVALUEONLY) && (hasDate || !hasTime));
  bool showTime = (flags & VAR_TIMEVALUEONLY) || (!(flags & VAR_DATEVALUEONLY) && hasTime);
  CString out, part;
  if (showDate) out.Format("%d/%d/%d", y, mo, d);
  if (showTime) {
    part.Format("%d:%02d:%02d", h, mi, s);
    if (!out.IsEmpty()) out += " ";
    out += part;
  }
  return out;
}

int COleDateTime::GetYear() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? y : -1;
}
int COleDateTime::GetMonth() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? mo : -1;
}
int COleDateTime::GetDay() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? d : -1;
}
int COleDateTime::GetHour() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? h : -1;
}
int COleDateTime::GetMinute() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? mi : -1;
}
int COleDateTime::GetSecond() const {
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  return m_status == valid ? s : -1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& t) const {
  if (m_status != valid) return false;
  int y, mo, d, h, mi, s;
  Fields(&y, &mo, &d, &h, &mi, &s);
  t = SYSTEMTIME{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  return true;
}
