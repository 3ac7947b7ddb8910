// Opening a file that must be a regular file. A FIFO, a device or a socket under a file's name
// (left by another program, a damaged disk or a user) would hold a plain open() for ever: the
// open never waits, and anything but a regular file is refused as a file that cannot be opened.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/base/Types.h"

// open() of a UTF-8 path with the flags given (O_CLOEXEC is added); the descriptor of a regular
// file, or -1 with errno set (ENXIO for a FIFO, device or socket, EISDIR for a folder).
PLATFORM_API int OpenRegularFile(const char* nativePath, int flags, mode_t mode = 0666);
// fopen() of a UTF-8 path ("r", "w", "a", each with "+", "b", "x"), through OpenRegularFile.
PLATFORM_API FILE* FopenRegularFile(const char* nativePath, const char* mode);
// The whole of a regular file; nothing when it cannot be opened or read, or is longer than limit.
PLATFORM_API std::optional<std::string> ReadRegularFile(const char* nativePath, std::size_t limit = SIZE_MAX);
