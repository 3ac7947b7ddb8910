/*
 * Deletes a clip's peak index and PCM cache only after IsClipFileIn confirms that each names a
 * file directly inside its subfolder of the program folder. The check compares the path's parent
 * with that subfolder in native form.
 */
#include "clips/ClipFileRemoval.h"

#include <cstring>
#include <string>

#include "platform/base/FileSystem.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

bool IsClipFileIn(const char* path, const char* folder) {
  const int separator = LastSeparator(path);
  if (separator < 0) return false;
  const char* name = path + separator + 1;
  // An empty, "." or ".." name would name the folder itself or its parent.
  if (*name == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  const std::string parent(path, static_cast<std::size_t>(separator));
  return PathToNative(parent.c_str()) == PathToNative((ProgramFolderGb() + "/" + folder).c_str());
}

bool RemoveClipFiles(const ClipRecord& record) {
  if (!IsClipFileIn(record.peakIndexPath, "dat") || !IsClipFileIn(record.pcmCachePath, "pcmdat")) {
    ORV_TRACE_WARN("clips", "the files of %s lie outside the clip folders and stay", record.path);
    return false;
  }
  DeleteFileA(record.peakIndexPath);
  DeleteFileA(record.pcmCachePath);
  return true;
}
