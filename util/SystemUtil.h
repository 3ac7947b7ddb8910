// Platform version, the system folder, component registration and folder clean-up.
#pragma once

#include "platform/base/Base.h"

// Loads the library, calls its DllRegisterServer (or DllUnregisterServer) and unloads
// it; TRUE when the function exists and returns 0.
BOOL RegisterServerDll(const char* libraryPath, BOOL registerIt);
// 1 or 2 for the NT family (2 when the build in the version word's high word is 5),
// 3 for the older family below major version 4, 0 for the older family otherwise.
int WindowsVersionKind();
// The folder of the system's shared libraries, "/usr/lib/", where the platform names
// its system folder.
CString SystemFolderPath();
// Deletes every file in the folder and, recursively, every sub-folder; the folder
// stays. A symbolic link is removed itself, never followed. Failures are ignored.
void DeleteFolderContents(const char* folder);
