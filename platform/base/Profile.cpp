#include "platform/base/Profile.h"
#include "platform/base/ProfileEdit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TempFiles.h"

namespace {

std::mutex g_profileLock;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Views into the line, so that looking a key up makes no copies.
std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII case ignored, double-byte characters compared as they are.
bool SameName(std::string_view a, std::string_view b) {
  const size_t n = b.size();
  if (a.size() != n) return false;
  for (size_t i = 0; i < n;) {
    const int len = MbCharLength(a.data() + i, n - i);
    if (len == 1) {
      if (Fold(a[i]) != Fold(b[i])) return false;
    } else if (a.compare(i, static_cast<size_t>(len), b.data() + i, static_cast<size_t>(len)) != 0) {
      return false;
    }
    i += static_cast<size_t>(len);
  }
  return true;
}

// Whether nothing at all stands under the name (a link to nothing stands there).
bool NothingUnder(const std::string& native) {
  struct stat st {};
  return ::lstat(native.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string NativeFile(const char* file) {
  if (LastSeparator(file) < 0) return PathToNative((ProgramFolderGb() + "/" + file).c_str());
  return PathToNative(file);
}

// A line of the file with its kind and name (a section's or a key's) found once, when it is set,
// so that looking keys up scans names only.
class Line {
 public:
  explicit Line(std::string text) : text_(std::move(text)) {
    const std::string_view t = Trim(text_);
    if (t.empty() || t[0] == ';') return;
    std::string_view name;
    if (t[0] == '[') {
      kind_ = Kind::kSection;
      name = t.substr(1);
      const size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      name = Trim(name);
    } else {
      kind_ = Kind::kEntry;
      name = Trim(std::string_view(text_).substr(0, text_.find('=')));
    }
    nameAt_ = static_cast<size_t>(name.data() - text_.data());
    nameLength_ = name.size();
  }

  const std::string& text() const { return text_; }
  bool IsSection() const { return kind_ == Kind::kSection; }
  bool IsEntry() const { return kind_ == Kind::kEntry; }
  // The section's name or the entry's key.
  std::string_view Name() const { return std::string_view(text_).substr(nameAt_, nameLength_); }
  std::optional<std::string> Value() const {
    const size_t eq = text_.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return std::string(Trim(std::string_view(text_).substr(eq + 1)));
  }

 private:
  enum class Kind { kOther, kSection, kEntry };
  std::string text_;
  Kind kind_ = Kind::kOther;
  size_t nameAt_ = 0, nameLength_ = 0;
};

class IniFile {
 public:
  explicit IniFile(std::string native) : native_(std::move(native)) {}

  enum class Loaded { kRead, kMissing, kUnreadable };

  // What does not read as a regular file says nothing; a missing file is told from one that stands
  // but cannot be read.
  Loaded Load() {
    const std::optional<std::string> read = ReadRegularFile(native_.c_str());
    if (!read) return NothingUnder(native_) ? Loaded::kMissing : Loaded::kUnreadable;
    const std::string& data = *read;
    size_t start = 0;
    while (start < data.size()) {
      size_t end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      std::string text = data.substr(start, end - start);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      lines_.emplace_back(std::move(text));
      start = end + 1;
    }
    return Loaded::kRead;
  }

  bool Save() const {
    std::string data;
    for (const Line& l : lines_) data += l.text() + "\r\n";
    return ReplaceFileWhole(native_, data.data(), data.size());
  }

  // [first line of the section's body, end) or nullopt; the header is at first - 1.
  std::optional<std::pair<size_t, size_t>> Section(const char* name) const {
    const std::string_view wanted(name);
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!lines_[i].IsSection() || !SameName(lines_[i].Name(), wanted)) continue;
      size_t end = i + 1;
      while (end < lines_.size() && !lines_[end].IsSection()) ++end;
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }

  std::optional<size_t> Entry(std::pair<size_t, size_t> range, const char* key) const {
    const std::string_view wanted(key);
    for (size_t i = range.first; i < range.second; ++i) {
      if (lines_[i].IsEntry() && SameName(lines_[i].Name(), wanted)) return i;
    }
    return std::nullopt;
  }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (const Line& l : lines_) {
      if (l.IsSection()) names.emplace_back(l.Name());
    }
    return names;
  }

  std::vector<std::string> Keys(std::pair<size_t, size_t> range) const {
    std::vector<std::string> keys;
    for (size_t i = range.first; i < range.second; ++i) {
      if (lines_[i].IsEntry()) keys.emplace_back(lines_[i].Name());
    }
    return keys;
  }

  std::vector<Line>& lines() { return lines_; }
  const std::vector<Line>& lines() const { return lines_; }

 private:
  std::string native_;
  std::vector<Line> lines_;
};

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
  const size_t n = value.size() < size ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names each followed by a terminator, then one more.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  std::string list;
  for (const std::string& n : names) {
    list += n;
    list += '\0';
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::optional<std::string> Lookup(const IniFile& ini, const char* section, const char* key) {
  const auto range = ini.Section(section);
  if (!range) return std::nullopt;
  const auto at = ini.Entry(*range, key);
  if (!at) return std::nullopt;
  const auto value = ini.lines()[*at].Value();
  return value ? Unquote(*value) : std::string();
}

long long ParseInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned long long v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && Fold(c) >= 'a' && Fold(c) <= 'f') {
      d = Fold(c) - 'a' + 10;
    } else {
      break;
    }
    v = (v * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  const auto u = static_cast<unsigned>(v);
  return negative ? -static_cast<long long>(u) : static_cast<long long>(u);
}

DWORD ValueOrDefault(const IniFile& ini, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                     DWORD size) {
  if (const auto value = Lookup(ini, section, key)) return CopyValue(*value, buffer, size);
  std::string fallback = defaultValue == nullptr ? "" : defaultValue;
  while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
  return CopyValue(fallback, buffer, size);
}

UINT IntOrDefault(const std::optional<std::string>& value, INT defaultValue) {
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(ParseInt(*value));
}

// One write's change to the lines; false when it asks for nothing (a deletion of what is not there).
bool ApplyWrite(IniFile& ini, LPCSTR section, LPCSTR key, LPCSTR value) {
  std::vector<Line>& lines = ini.lines();
  const auto range = ini.Section(section);
  if (key == nullptr) {
    if (!range) return false;
    lines.erase(lines.begin() + static_cast<long>(range->first - 1),
                lines.begin() + static_cast<long>(range->second));
  } else if (value == nullptr) {
    if (!range) return false;
    const auto at = ini.Entry(*range, key);
    if (!at) return false;
    lines.erase(lines.begin() + static_cast<long>(*at));
  } else {
    const std::string entry = std::string(key) + "=" + value;
    if (!range) {
      if (!lines.empty() && !Trim(lines.back().text()).empty()) lines.emplace_back("");
      lines.emplace_back("[" + std::string(section) + "]");
      lines.emplace_back(entry);
    } else if (const auto at = ini.Entry(*range, key)) {
      lines[*at] = Line(entry);
    } else {
      // After the last non-empty line of the section, so blank separators stay below.
      size_t insertAt = range->first;
      for (size_t i = range->first; i < range->second; ++i) {
        if (!Trim(lines[i].text()).empty()) insertAt = i + 1;
      }
      lines.insert(lines.begin() + static_cast<long>(insertAt), Line(entry));
    }
  }
  return true;
}

BOOL SaveOrFail(const IniFile& ini) {
  if (ini.Save()) return TRUE;
  SetLastError(ErrorFromErrno(errno));
  return FALSE;
}

// What cannot be read is never replaced: it may hold what the user set, out of reach for now.
BOOL Refused() {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR file) {
  if (buffer == nullptr || size == 0) return 0;
  if (file == nullptr || *file == '\0') {
    buffer[0] = '\0';
    return 0;
  }
  std::lock_guard hold(g_profileLock);
  IniFile ini(NativeFile(file));
  if (ini.Load() != IniFile::Loaded::kRead) SetLastError(ERROR_FILE_NOT_FOUND);
  if (section == nullptr) return CopyList(ini.SectionNames(), buffer, size);
  if (key == nullptr) {
    const auto range = ini.Section(section);
    return CopyList(range ? ini.Keys(*range) : std::vector<std::string>(), buffer, size);
  }
  return ValueOrDefault(ini, section, key, defaultValue, buffer, size);
}

BOOL ProfileFileUnreadable(LPCSTR file) {
  if (file == nullptr || *file == '\0') return FALSE;
  std::lock_guard hold(g_profileLock);
  return IniFile(NativeFile(file)).Load() == IniFile::Loaded::kUnreadable ? TRUE : FALSE;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (section == nullptr || key == nullptr || file == nullptr) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value;
  {
    std::lock_guard hold(g_profileLock);
    IniFile ini(NativeFile(file));
    if (ini.Load() == IniFile::Loaded::kRead) value = Lookup(ini, section, key);
  }
  return IntOrDefault(value, defaultValue);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr) return key == nullptr && value == nullptr ? TRUE : FALSE;
  if (file == nullptr || *file == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard hold(g_profileLock);
  IniFile ini(NativeFile(file));
  if (ini.Load() == IniFile::Loaded::kUnreadable) return Refused();
  if (!ApplyWrite(ini, section, key, value)) return TRUE;
  return SaveOrFail(ini);
}

struct ProfileEdit::Write {
  std::string section;
  std::optional<std::string> key, value;
};

struct ProfileEdit::State {
  explicit State(const char* file) : native(*file == '\0' ? std::string() : NativeFile(file)), ini(native) {}
  std::string native;
  IniFile ini;
  std::vector<Write> writes;
};

ProfileEdit::ProfileEdit(LPCSTR file) : state_(std::make_unique<State>(file == nullptr ? "" : file)) {
  if (file == nullptr || *file == '\0') return;
  std::lock_guard hold(g_profileLock);
  state_->ini.Load();
}

ProfileEdit::~ProfileEdit() = default;

DWORD ProfileEdit::GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) const {
  if (buffer == nullptr || size == 0) return 0;
  if (section == nullptr || key == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  return ValueOrDefault(state_->ini, section, key, defaultValue, buffer, size);
}

UINT ProfileEdit::GetInt(LPCSTR section, LPCSTR key, INT defaultValue) const {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  return IntOrDefault(Lookup(state_->ini, section, key), defaultValue);
}

void ProfileEdit::WriteString(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (section == nullptr) return;
  // A value that stands in the file as it would be written is no change.
  if (key != nullptr && value != nullptr) {
    const auto range = state_->ini.Section(section);
    const auto at = range ? state_->ini.Entry(*range, key) : std::nullopt;
    if (at && state_->ini.lines()[*at].text() == std::string(key) + "=" + value) return;
  }
  if (!ApplyWrite(state_->ini, section, key, value)) return;
  Write w{section, std::nullopt, std::nullopt};
  if (key != nullptr) w.key = key;
  if (value != nullptr) w.value = value;
  state_->writes.push_back(std::move(w));
}

BOOL ProfileEdit::Commit() {
  if (state_->writes.empty()) return TRUE;
  if (state_->native.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard hold(g_profileLock);
  // The writes go onto the file as it stands now, so that what another write put there meanwhile stays.
  IniFile ini(state_->native);
  if (ini.Load() == IniFile::Loaded::kUnreadable) return Refused();
  for (const Write& w : state_->writes) {
    ApplyWrite(ini, w.section.c_str(), w.key ? w.key->c_str() : nullptr, w.value ? w.value->c_str() : nullptr);
  }
  state_->writes.clear();
  const BOOL saved = SaveOrFail(ini);
  state_->ini = std::move(ini);
  return saved;
}
