#include "platform/base/CString.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/CodePage.h"

namespace {

std::atomic<LoadStringHook> g_loadStringHook{nullptr};

bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte offsets at which characters of s start, plus s.size() at the end.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  starts.reserve(s.size() + 1);
  size_t i = 0;
  while (i < s.size()) {
    starts.push_back(i);
    i += static_cast<size_t>(MbCharLength(s.data() + i, s.size() - i));
  }
  starts.push_back(s.size());
  return starts;
}

// Steps to the next character boundary at or after index.
size_t BoundaryAtOrAfter(const std::string& s, size_t index) {
  size_t i = 0;
  while (i < index && i < s.size()) i += static_cast<size_t>(MbCharLength(s.data() + i, s.size() - i));
  return i;
}

size_t Length(const char* text) {
  return text == nullptr ? 0 : std::strlen(text);
}

}  // namespace

void SetLoadStringHook(LoadStringHook hook) {
  g_loadStringHook.store(hook);
}

CString::CString(const char* text) {
  if (text != nullptr) s_ = text;
}

CString::CString(const char* text, int length) {
  if (text != nullptr && length > 0) s_.assign(text, static_cast<size_t>(length));
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}

CString::CString(char ch, int repeat) {
  if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(const char* text) {
  if (text == nullptr) {
    s_.clear();
  } else {
    s_ = std::string(text);  // text may point into s_
  }
  return *this;
}

CString& CString::operator=(char ch) {
  s_.assign(1, ch);
  return *this;
}

CString& CString::operator=(const std::string& text) {
  s_ = text;
  return *this;
}

char CString::GetAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= s_.size()) return '\0';
  return s_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || static_cast<size_t>(index) >= s_.size()) return;
  s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
  s_ += text.s_;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text != nullptr) s_ += std::string(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  s_ += ch;
  return *this;
}

CString& CString::operator+=(const std::string& text) {
  s_ += text;
  return *this;
}

int CString::Compare(const char* text) const {
  const int r = std::strcmp(s_.c_str(), text == nullptr ? "" : text);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CString::CompareNoCase(const char* text) const {
  const char* a = s_.c_str();
  const char* b = text == nullptr ? "" : text;
  while (*a != '\0' || *b != '\0') {
    const int la = MbCharLength(a);
    const int lb = MbCharLength(b);
    const unsigned char ca = static_cast<unsigned char>(la == 1 ? FoldAscii(*a) : *a);
    const unsigned char cb = static_cast<unsigned char>(lb == 1 ? FoldAscii(*b) : *b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (la != lb) return la < lb ? -1 : 1;
    for (int k = 1; k < la; ++k) {
      if (a[k] != b[k]) return static_cast<unsigned char>(a[k]) < static_cast<unsigned char>(b[k]) ? -1 : 1;
    }
    a += la;
    b += lb;
  }
  return 0;
}

CString CString::Mid(int first) const {
  return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (static_cast<size_t>(first) >= s_.size()) return CString();
  return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (static_cast<size_t>(count) >= s_.size()) return *this;
  return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

bool CString::UnitIn(const char* unit, int length, const char* set) const {
  if (set == nullptr) return false;
  for (const char* p = set; *p != '\0';) {
    const int n = MbCharLength(p);
    if (n == length && std::memcmp(p, unit, static_cast<size_t>(n)) == 0) return true;
    p += n;
  }
  return false;
}

CString CString::SpanIncluding(const char* set) const {
  size_t i = 0;
  while (i < s_.size()) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (!UnitIn(s_.data() + i, n, set)) break;
    i += static_cast<size_t>(n);
  }
  return CString(s_.substr(0, i));
}

CString CString::SpanExcluding(const char* set) const {
  size_t i = 0;
  while (i < s_.size()) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (UnitIn(s_.data() + i, n, set)) break;
    i += static_cast<size_t>(n);
  }
  return CString(s_.substr(0, i));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  size_t i = BoundaryAtOrAfter(s_, static_cast<size_t>(start));
  while (i < s_.size()) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (n == 1 && s_[i] == ch) return static_cast<int>(i);
    i += static_cast<size_t>(n);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (sub == nullptr || start < 0 || static_cast<size_t>(start) > s_.size()) return -1;
  const size_t subLen = std::strlen(sub);
  size_t i = BoundaryAtOrAfter(s_, static_cast<size_t>(start));
  if (subLen == 0) return static_cast<int>(i);
  while (i + subLen <= s_.size()) {
    if (s_.compare(i, subLen, sub) == 0) return static_cast<int>(i);
    i += static_cast<size_t>(MbCharLength(s_.data() + i, s_.size() - i));
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (n == 1 && s_[i] == ch) found = static_cast<int>(i);
    i += static_cast<size_t>(n);
  }
  return found;
}

int CString::FindOneOf(const char* set) const {
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (UnitIn(s_.data() + i, n, set)) return static_cast<int>(i);
    i += static_cast<size_t>(n);
  }
  return -1;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (n == 1 && s_[i] == oldCh) {
      s_[i] = newCh;
      ++count;
    }
    i += static_cast<size_t>(n);
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  const size_t oldLen = Length(oldText);
  if (oldLen == 0) return 0;
  const std::string from(oldText);
  const std::string to(newText == nullptr ? "" : newText);
  std::string out;
  int count = 0;
  size_t i = 0;
  while (i < s_.size()) {
    if (s_.compare(i, oldLen, from) == 0) {
      out += to;
      i += oldLen;
      ++count;
      continue;
    }
    const size_t n = static_cast<size_t>(MbCharLength(s_.data() + i, s_.size() - i));
    out.append(s_, i, n);
    i += n;
  }
  if (count > 0) s_.swap(out);
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < s_.size();) {
    const size_t n = static_cast<size_t>(MbCharLength(s_.data() + i, s_.size() - i));
    if (n == 1 && s_[i] == ch) {
      ++count;
    } else {
      out.append(s_, i, n);
    }
    i += n;
  }
  s_.swap(out);
  return count;
}

int CString::Insert(int index, char ch) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) > s_.size()) index = GetLength();
  s_.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (index < 0) index = 0;
  if (static_cast<size_t>(index) > s_.size()) index = GetLength();
  if (text != nullptr) s_.insert(static_cast<size_t>(index), std::string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && static_cast<size_t>(index) < s_.size()) {
    s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  }
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && IsBlank(static_cast<unsigned char>(s_[i]))) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  const char set[2] = {ch, '\0'};
  return TrimLeft(set);
}

CString& CString::TrimLeft(const char* set) {
  size_t i = 0;
  while (i < s_.size()) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (!UnitIn(s_.data() + i, n, set)) break;
    i += static_cast<size_t>(n);
  }
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Walk forward: a trail byte that looks like a blank must not be cut.
  size_t keep = 0;
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    i += static_cast<size_t>(n);
    if (n != 1 || !IsBlank(static_cast<unsigned char>(s_[i - 1]))) keep = i;
  }
  s_.resize(keep);
  return *this;
}

CString& CString::TrimRight(char ch) {
  const char set[2] = {ch, '\0'};
  return TrimRight(set);
}

CString& CString::TrimRight(const char* set) {
  size_t keep = 0;
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    const bool trimmed = UnitIn(s_.data() + i, n, set);
    i += static_cast<size_t>(n);
    if (!trimmed) keep = i;
  }
  s_.resize(keep);
  return *this;
}

CString& CString::Trim() {
  return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch) {
  return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* set) {
  return TrimRight(set).TrimLeft(set);
}

CString& CString::MakeUpper() {
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (n == 1 && s_[i] >= 'a' && s_[i] <= 'z') s_[i] = static_cast<char>(s_[i] - 'a' + 'A');
    i += static_cast<size_t>(n);
  }
  return *this;
}

CString& CString::MakeLower() {
  for (size_t i = 0; i < s_.size();) {
    const int n = MbCharLength(s_.data() + i, s_.size() - i);
    if (n == 1) s_[i] = FoldAscii(s_[i]);
    i += static_cast<size_t>(n);
  }
  return *this;
}

CString& CString::MakeReverse() {
  // Reverses characters, keeping the byte order inside each one.
  const std::vector<size_t> starts = CharStarts(s_);
  std::string out;
  out.reserve(s_.size());
  for (size_t k = starts.size() - 1; k > 0; --k) out.append(s_, starts[k - 1], starts[k] - starts[k - 1]);
  s_.swap(out);
  return *this;
}

void CString::FormatV(const char* format, va_list args) {
  if (format == nullptr) {
    s_.clear();
    return;
  }
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    s_.clear();
    return;
  }
  // Format may be given one of this string's own arguments: build aside.
  std::string out(static_cast<size_t>(needed), '\0');
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  s_.swap(out);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  CString more;
  va_list args;
  va_start(args, format);
  more.FormatV(format, args);
  va_end(args);
  s_ += more.s_;
}

char* CString::GetBuffer(int minLength) {
  if (minLength > 0 && static_cast<size_t>(minLength) > s_.size()) s_.resize(static_cast<size_t>(minLength));
  return s_.data();
}

char* CString::GetBufferSetLength(int length) {
  s_.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    s_.resize(std::strlen(s_.c_str()));
  } else if (static_cast<size_t>(newLength) <= s_.size()) {
    s_.resize(static_cast<size_t>(newLength));
  }
}

BOOL CString::LoadString(UINT id) {
  return LoadString(nullptr, id);
}

BOOL CString::LoadString(HINSTANCE module, UINT id) {
  const LoadStringHook hook = g_loadStringHook.load();
  std::string text;
  if (hook == nullptr || !hook(module, id, text)) return FALSE;
  s_ = text;
  return TRUE;
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, const char* b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const char* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
