#include "platform/base/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

constexpr char kPartMark[] = ".part";
constexpr char kCopyMark[] = ".tmp";  // "<file>.tmp<pid>" of the settings and registry writers
constexpr std::size_t kLongestPid = 9;
constexpr std::size_t kOldSuffixLength = 6;  // the random letters of an older temporary name

bool AllOf(const std::string& text, int (*test)(int)) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

bool ProcessGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Whether the temporary file of that writer is a leftover.
bool WriterEnded(const std::string& pid, bool folderOwned) {
  if (!AllOf(pid, isdigit) || pid.size() > kLongestPid) return false;
  const long writer = std::stol(pid);
  if (writer == getpid()) return false;
  return folderOwned || ProcessGone(writer);
}

bool IsLeftoverCopy(const std::string& name, bool folderOwned) {
  const std::size_t mark = name.rfind(kCopyMark);
  if (mark == std::string::npos || mark == 0) return false;
  return WriterEnded(name.substr(mark + std::strlen(kCopyMark)), folderOwned);
}

// Whether the name is a temporary file to remove.
bool IsLeftover(const std::string& name, bool folderOwned) {
  if (IsLeftoverCopy(name, folderOwned)) return true;
  const std::size_t mark = name.rfind(kPartMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string suffix = name.substr(mark + std::strlen(kPartMark));
  const std::size_t dash = suffix.find('-');
  if (dash != std::string::npos) {
    if (!AllOf(suffix.substr(dash + 1), isdigit)) return false;
    return WriterEnded(suffix.substr(0, dash), folderOwned);
  }
  return folderOwned && suffix.size() == kOldSuffixLength && AllOf(suffix, isalnum);
}

}  // namespace

std::string TempNameBeside(const std::string& target, unsigned serial) {
  return target + kPartMark + std::to_string(getpid()) + "-" + std::to_string(serial);
}

int RemoveLeftoverTempFiles(const std::string& folder, bool folderOwned) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (!IsLeftover(name, folderOwned)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) {
      ++removed;
      ORV_TRACE_INFO("file", "removed %s, left by an earlier run", NativeToPath(folder + "/" + name).c_str());
    }
  }
  closedir(dir);
  return removed;
}

int RemoveLeftoverCopiesOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
  const std::string prefix = file.substr(slash == std::string::npos ? 0 : slash + 1) + kCopyMark;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0 || !WriterEnded(name.substr(prefix.size()), false)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}
