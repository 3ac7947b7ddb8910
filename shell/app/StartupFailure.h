// A start that cannot go on: the user is told why on standard error and in a box, and the program
// ends with a status that is not 0 (program/StartFailure.h).
#pragma once

#include <string>

#include "platform/base/Types.h"

// The line on standard error, then the box, above the owner or, before the main window exists, on
// its own; a signal closes it either way, as it closes the main window.
void RefuseStart(HWND owner, const char* text, const char* title);

// The refusal when the program's resource script cannot be read (program text path): a file that is
// missing or cannot be opened, or one that reads but holds an error.
std::string ResourcesRefusal(const std::string& scriptPath, bool readable, const std::string& error);
