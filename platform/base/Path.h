// Paths: the program writes GB18030 paths, with "\" or "/" between folders;
// the disk holds names with "/", UTF-8 or not (platform/base/CarriedBytes.h carries the rest).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/base/Types.h"

// Native path for the system. "\" becomes "/" only where it is a character of its
// own, never where it is the trail byte of a double-byte character; carried bytes come back as they were.
PLATFORM_API std::string PathToNative(const char* gbPath);
// Program text (GB18030) for a path from the system; PathToNative gives its very bytes back.
PLATFORM_API std::string NativeToPath(const std::string& nativePath);
// fopen with a program path; only a regular file opens, and the open never waits.
PLATFORM_API FILE* PlatformFopen(const char* gbPath, const char* mode);
// A file opened by PlatformOpenFile is closed when its owner goes.
struct PlatformFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using PlatformFile = std::unique_ptr<FILE, PlatformFileCloser>;
inline PlatformFile PlatformOpenFile(const char* gbPath, const char* mode) {
  return PlatformFile(PlatformFopen(gbPath, mode));
}
// The program folder as program text, without a trailing separator.
PLATFORM_API std::string ProgramFolderGb();
// Byte offset of the last "\" or "/" that is a character of its own, or -1.
PLATFORM_API int LastSeparator(const char* gbPath);
