// Paths: the program writes GB18030 paths, with "\" or "/" between folders;
// the disk holds UTF-8 names with "/".
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/Types.h"

// UTF-8 path for the system. "\" becomes "/" only where it is a character of its
// own, never where it is the trail byte of a double-byte character.
PLATFORM_API std::string PathToNative(const char* gbPath);
// Program text (GB18030) for a UTF-8 path from the system.
PLATFORM_API std::string NativeToPath(const std::string& nativePath);
// fopen with a program path.
PLATFORM_API FILE* PlatformFopen(const char* gbPath, const char* mode);
// The program folder as program text, without a trailing separator.
PLATFORM_API std::string ProgramFolderGb();
// Byte offset of the last "\" or "/" that is a character of its own, or -1.
PLATFORM_API int LastSeparator(const char* gbPath);
