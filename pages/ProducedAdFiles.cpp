/*
 * Checks and deletes files against a folder by comparing real paths. The file itself must be a
 * regular file by lstat, so a symbolic link is refused. The real path of the file's parent folder
 * must then begin with the folder's real path.
 */
#include "pages/ProducedAdFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

// The folder's real path with a trailing separator, or empty when it does not resolve.
std::string RealFolder(const std::string& nativePath) {
  char resolved[PATH_MAX];
  // realpath fails for a path that does not exist or cannot be resolved, and an empty result makes
  // both checks fail.
  if (::realpath(nativePath.c_str(), resolved) == nullptr) return {};
  std::string folder = resolved;
  // The trailing slash makes the prefix test stop at folder boundaries, so "/out/" does not match
  // "/output/a.mp3".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool RegularFileInside(const std::string& path, const std::string& folder) {
  const std::string file = PathToNative(path.c_str());
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string root = RealFolder(PathToNative(folder.c_str()));
  const std::size_t slash = file.find_last_of('/');
  if (root.empty() || slash == std::string::npos) return false;
  const std::string parent = RealFolder(file.substr(0, slash + 1));
  // Only the parent folder is resolved; the file name is checked by lstat, not by realpath.
  return !parent.empty() && parent.compare(0, root.size(), root) == 0;
}

bool RemoveFileInside(const std::string& path, const std::string& folder) {
  if (!RegularFileInside(path, folder)) {
    ORV_TRACE_WARN("produced ads", "%s lies outside %s; not removed", path.c_str(), folder.c_str());
    return false;
  }
  return ::unlink(PathToNative(path.c_str()).c_str()) == 0;
}
