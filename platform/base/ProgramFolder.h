// The program folder: the folder of the running executable, where the system
// keeps everything that lives "beside the program".
#pragma once

#include <string>

#include "platform/base/Types.h"

// UTF-8 path of the program folder, without a trailing separator.
PLATFORM_API std::string ProgramFolderUtf8();
// Tests run from another folder and point the layer at a program folder of their own.
PLATFORM_API void SetProgramFolderUtf8(const std::string& folder);
