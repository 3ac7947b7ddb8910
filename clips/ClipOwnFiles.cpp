/*
 * Decides whether a path a record names is one of the program's own analysis files, and deletes
 * only those. IsOwnClipFile resolves both the program's subfolder and the path before comparing
 * them, and DeleteOwnClipFiles checks each of the record's two paths against its own folder before
 * it removes anything.
 */
#include "clips/ClipOwnFiles.h"

#include <filesystem>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace fs = std::filesystem;

bool IsOwnClipFile(const std::string& programFolder, const char* folder, const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::error_code ec;
  // weakly_canonical resolves links and ".." even where the end of the path does not exist; any
  // error refuses the file.
  const fs::path own = fs::weakly_canonical(fs::path(PathToNative(programFolder.c_str())) / folder, ec);
  if (ec) return false;
  const fs::path file = fs::weakly_canonical(fs::path(PathToNative(path)), ec);
  if (ec) return false;
  // Only a file whose direct parent is the subfolder counts, so a file in a folder nested below
  // "dat" is not the program's own.
  return file.parent_path() == own && fs::is_regular_file(file, ec);
}

void DeleteOwnClipFiles(const std::string& programFolder, const ClipRecord& record) {
  const struct {
    const char* folder;
    const char* path;
  } files[] = {{"dat", record.peakIndexPath}, {"pcmdat", record.pcmCachePath}};
  for (const auto& f : files) {
    if (!IsOwnClipFile(programFolder, f.folder, f.path)) {
      // An empty path is skipped silently; a non-empty one that lies elsewhere is traced and kept.
      if (f.path[0] != '\0') ORV_TRACE_WARN("clips", "%s is not the program's own clip file: kept", f.path);
      continue;
    }
    std::error_code ec;
    fs::remove(fs::path(PathToNative(f.path)), ec);
  }
}
