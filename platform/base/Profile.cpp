#include "platform/base/Profile.h"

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

#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/ProfileEdit.h"
#include "platform/base/ProfileSections.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TempFiles.h"

namespace {

std::mutex g_profileLock;

// Whether nothing at all stands under the name (a link to nothing stands there).
bool NothingUnder(const std::string& native) {
  struct stat st {};
  return ::lstat(native.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string NativeFile(const char* file) {
  if (LastSeparator(file) < 0) return PathToNative((ProgramFolderGb() + "/" + file).c_str());
  return PathToNative(file);
}

class IniFile {
 public:
  explicit IniFile(std::string native) : native_(std::move(native)) {}

  enum class Loaded { kRead, kMissing, kUnreadable };

  // What does not read as a regular file says nothing; a missing file is told from one that stands
  // but cannot be read.
  Loaded Load() {
    std::optional<std::string> read = ReadRegularFile(native_.c_str());
    if (!read) return NothingUnder(native_) ? Loaded::kMissing : Loaded::kUnreadable;
    sections_ = ProfileSections(std::move(*read));
    return Loaded::kRead;
  }

  // Every line ends as the platform ends lines.
  bool Save() const {
    const std::string data = sections_.Joined("\r\n");
    return ReplaceFileWhole(native_, data.data(), data.size());
  }

  ProfileSections& sections() { return sections_; }
  const ProfileSections& sections() const { return sections_; }

 private:
  std::string native_;
  ProfileSections sections_;
};

DWORD CopyValue(std::string_view value, LPSTR buffer, DWORD size) {
  const size_t n = value.size() < size ? value.size() : size - 1;
  if (n > 0) std::memcpy(buffer, value.data(), n);  // an empty view may point nowhere
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names each followed by a terminator, then one more, written straight into the buffer: a list
// that does not fit is cut, and the names after the cut are not read.
class ListCopy {
 public:
  ListCopy(LPSTR buffer, DWORD size) : buffer_(buffer), size_(size) {}

  // False once the list is cut.
  bool Add(std::string_view name) {
    if (cut_) return false;
    const size_t room = size_ - 1 - length_;  // the last byte is the final terminator's
    if (name.size() + 1 > room) {
      std::memcpy(buffer_ + length_, name.data(), room);
      cut_ = true;
      return false;
    }
    std::memcpy(buffer_ + length_, name.data(), name.size());
    length_ += name.size();
    buffer_[length_++] = '\0';
    return true;
  }

  // The bytes copied before the final terminator.
  DWORD Close() {
    if (size_ < 2) {
      buffer_[0] = '\0';
      return 0;
    }
    if (!cut_) {
      buffer_[length_] = '\0';
      return static_cast<DWORD>(length_);
    }
    buffer_[size_ - 2] = '\0';
    buffer_[size_ - 1] = '\0';
    return size_ - 2;
  }

 private:
  LPSTR buffer_;
  DWORD size_;
  size_t length_ = 0;
  bool cut_ = false;
};

// A view into the text of `ini`, which must outlive it.
std::optional<std::string_view> Lookup(const ProfileSections& ini, const char* section, const char* key) {
  const auto range = ini.Find(section);
  if (!range) return std::nullopt;
  const auto at = ini.Entry(*range, key);
  if (!at) return std::nullopt;
  return ProfileSections::ValueOf(at->text).value_or(std::string_view());
}

DWORD ValueOrDefault(const ProfileSections& ini, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                     LPSTR buffer, DWORD size) {
  if (const auto value = Lookup(ini, section, key)) return CopyValue(*value, buffer, size);
  std::string_view fallback = defaultValue == nullptr ? "" : defaultValue;
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return CopyValue(fallback, buffer, size);
}

UINT IntOrDefault(const std::optional<std::string_view>& value, INT defaultValue) {
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(ProfileSections::NumberOf(*value));
}

// One write's change to the lines; false when it asks for nothing (a deletion of what is not there).
bool ApplyWrite(ProfileSections& ini, LPCSTR section, LPCSTR key, LPCSTR value) {
  const auto range = ini.Find(section);
  if (key == nullptr) {
    if (!range) return false;
    ini.EraseSection(*range);
    return true;
  }
  if (value == nullptr) {
    const auto at = range ? ini.Entry(*range, key) : std::nullopt;
    if (!at) return false;
    ini.EraseLine(*at);
    return true;
  }
  const std::string entry = std::string(key) + "=" + value;
  if (!range) {
    ini.AddSection(section, entry);
  } else if (const auto at = ini.Entry(*range, key)) {
    ini.ReplaceLine(*at, entry);
  } else {
    ini.AddEntry(*range, entry);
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
  const ProfileSections& sections = ini.sections();
  if (section == nullptr || key == nullptr) {
    ListCopy list(buffer, size);
    const auto add = [&list](std::string_view name) { return list.Add(name); };
    if (section == nullptr) {
      sections.ForEachSectionName(add);
    } else if (const auto range = sections.Find(section)) {
      sections.ForEachKey(*range, add);
    }
    return list.Close();
  }
  return ValueOrDefault(sections, section, key, defaultValue, buffer, size);
}

BOOL ProfileFileUnreadable(LPCSTR file) {
  if (file == nullptr || *file == '\0') return FALSE;
  // What opens as a regular file reads: its text is not needed to tell.
  const std::string native = NativeFile(file);
  const int fd = OpenRegularFile(native.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::close(fd);
    return FALSE;
  }
  return NothingUnder(native) ? FALSE : TRUE;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (section == nullptr || key == nullptr || file == nullptr) return static_cast<UINT>(defaultValue);
  std::lock_guard hold(g_profileLock);
  IniFile ini(NativeFile(file));
  if (ini.Load() != IniFile::Loaded::kRead) return static_cast<UINT>(defaultValue);
  return IntOrDefault(Lookup(ini.sections(), section, key), defaultValue);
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
  if (!ApplyWrite(ini.sections(), section, key, value)) return TRUE;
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
  return ValueOrDefault(state_->ini.sections(), section, key, defaultValue, buffer, size);
}

UINT ProfileEdit::GetInt(LPCSTR section, LPCSTR key, INT defaultValue) const {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  return IntOrDefault(Lookup(state_->ini.sections(), section, key), defaultValue);
}

void ProfileEdit::WriteString(LPCSTR section, LPCSTR key, LPCSTR value) {
  if (section == nullptr) return;
  // A value that stands in the file as it would be written is no change.
  if (key != nullptr && value != nullptr) {
    const ProfileSections& sections = state_->ini.sections();
    const auto range = sections.Find(section);
    const auto at = range ? sections.Entry(*range, key) : std::nullopt;
    if (at && at->text == std::string(key) + "=" + value) return;
  }
  if (!ApplyWrite(state_->ini.sections(), section, key, value)) return;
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
    ApplyWrite(ini.sections(), w.section.c_str(), w.key ? w.key->c_str() : nullptr,
               w.value ? w.value->c_str() : nullptr);
  }
  state_->writes.clear();
  const BOOL saved = SaveOrFail(ini);
  state_->ini = std::move(ini);
  return saved;
}
