// The voice library as a module of the class library: its handle, its resources and its title.
#pragma once

#include "platform/Platform.h"

// Registers resources/Brevix beside the program under the library's own handle, once, and makes
// the library's module state look there first. FALSE when the resource script cannot be read.
BOOL RegisterBrevixModule();
// The library's application title, the caption of its message boxes.
LPCSTR BrevixTitle();
