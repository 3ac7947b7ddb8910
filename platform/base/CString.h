// The class library's byte string: program text in GB18030. Indexes and lengths
// are in bytes; searching, trimming and case changes step over double-byte
// characters so that a trail byte is never taken for a character of its own.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/Types.h"

class PLATFORM_API CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT: implicit like the class library's
  CString(const char* text, int length);
  CString(const unsigned char* text);             // NOLINT
  CString(char ch, int repeat = 1);               // NOLINT
  CString(const std::string& text) : s_(text) {}  // NOLINT
  CString(std::string_view text) : s_(text) {}    // NOLINT
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(char ch);
  CString& operator=(const std::string& text);

  operator const char*() const { return s_.c_str(); }  // NOLINT: LPCTSTR conversion
  const char* GetString() const { return s_.c_str(); }
  const std::string& str() const { return s_; }

  int GetLength() const { return static_cast<int>(s_.size()); }
  BOOL IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }

  char GetAt(int index) const;
  void SetAt(int index, char ch);
  // A template so that any index type beats the built-in subscript through the conversion.
  template <typename I>
  requires std::is_integral_v<I>
  char operator[](I index) const { return GetAt(static_cast<int>(index)); }

  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  CString& operator+=(const std::string& text);

  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }
  int CollateNoCase(const char* text) const { return CompareNoCase(text); }

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Byte index of the first match at or after start, or -1. A single-byte
  // character only matches a character of its own, never a trail byte.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* set);
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* set);

  // ASCII letters only; double-byte characters keep their bytes.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Room for at least minLength bytes plus a terminator; the text is kept.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  // Takes the length from the terminator when newLength is -1.
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }

  // Loads a string resource through the hook installed by the resource module.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);

 private:
  bool UnitIn(const char* unit, int length, const char* set) const;
  std::string s_;
};

// Installed by the module that owns the string tables; returns false when the id is unknown.
using LoadStringHook = bool (*)(HINSTANCE module, UINT id, std::string& text);
PLATFORM_API void SetLoadStringHook(LoadStringHook hook);

PLATFORM_API CString operator+(const CString& a, const CString& b);
PLATFORM_API CString operator+(const CString& a, const char* b);
PLATFORM_API CString operator+(const char* a, const CString& b);
PLATFORM_API CString operator+(const CString& a, char b);
PLATFORM_API CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) {
  return a.str() == b.str();
}
inline bool operator==(const CString& a, const char* b) {
  return a.Compare(b) == 0;
}
inline bool operator==(const char* a, const CString& b) {
  return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b) {
  return !(a == b);
}
inline bool operator!=(const CString& a, const char* b) {
  return !(a == b);
}
inline bool operator!=(const char* a, const CString& b) {
  return !(a == b);
}
inline bool operator<(const CString& a, const CString& b) {
  return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, const char* b) {
  return a.Compare(b) < 0;
}
inline bool operator<(const char* a, const CString& b) {
  return b.Compare(a) > 0;
}
inline bool operator>(const CString& a, const CString& b) {
  return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, const char* b) {
  return a.Compare(b) > 0;
}
inline bool operator>(const char* a, const CString& b) {
  return b.Compare(a) < 0;
}
inline bool operator<=(const CString& a, const CString& b) {
  return a.Compare(b) <= 0;
}
inline bool operator>=(const CString& a, const CString& b) {
  return a.Compare(b) >= 0;
}
