// Temporary files written beside their target and renamed over it when whole, so that the rename
// stays on one file system. Each is noted in the journal of temporary files before it is made
// (TempJournal.h): a writer that is killed leaves nothing that a later start does not find.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/base/Types.h"

// "<target>.part<pid>-<serial>" (on-disk paths).
PLATFORM_API std::string TempNameBeside(const std::string& target, unsigned serial);

// Notes and creates a new temporary file beside the target (UTF-8 path), exclusively, with the
// mode less the umask; never a name that is already taken. Its descriptor, with its name in
// *temp, or -1 with errno set.
PLATFORM_API int CreateTempBeside(const std::string& target, std::string* temp, mode_t mode = 0666);

// Writes the bytes to a temporary file beside the target and renames it over the target, so that
// the target is either the old file or the whole new one. False, with no temporary file left and
// errno set, when that fails.
PLATFORM_API bool ReplaceFileWhole(const std::string& target, const void* data, std::size_t size, mode_t mode = 0666);
