// The library's own module: its handle, its resources and the module state that every entry from
// the host switches to, so that dialogs, icons and bitmaps come from Telqua's resources first.
#pragma once

#include <string>

#include "platform/Platform.h"

HINSTANCE TelquaModuleHandle();
// The library's module state, its instance and resource handle set.
AFX_MODULE_STATE* TelquaModuleState();
// Registers resources/Telqua/Telqua.rc of the program folder unless it is registered already.
bool EnsureTelquaResources();
// Folder of the library's file (UTF-8), where its preset file lives.
std::string TelquaLibraryFolder();
