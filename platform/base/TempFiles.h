// Temporary files written beside their target and renamed over it when whole. The name carries
// the writer's process id, so that a later run can tell the leftovers of a writer that was killed.
#pragma once

#include <string>

#include "platform/base/Types.h"

// "<target>.part<pid>-<serial>" (on-disk paths).
PLATFORM_API std::string TempNameBeside(const std::string& target, unsigned serial);

// Removes the temporary files in the folder (UTF-8 path) whose writer has ended: the names above
// and "<file>.tmp<pid>" of the settings writers. With folderOwned (no other copy of the program can
// write there) every temporary file is a leftover, also those of older names without a process id.
// Only for the program's own folders: a folder the user owns may hold such names of the user's.
// Returns how many were removed.
PLATFORM_API int RemoveLeftoverTempFiles(const std::string& folder, bool folderOwned);

// Removes "<file>.tmp<pid>" beside the file (UTF-8 path) whose writer has ended: the copy that a
// writer killed between writing and renaming left. No other name beside it is touched.
PLATFORM_API int RemoveLeftoverCopiesOf(const std::string& file);
