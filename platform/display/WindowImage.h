// Saving what a window shows as a PNG image.
#pragma once

#include "platform/base/Types.h"

// A top-level window is saved with its shape: pixels outside its window region or of its colour
// key are transparent, and its layered alpha applies. A child window is cut out of its top-level
// window's surface. Returns FALSE when the window or the file cannot be used.
PLATFORM_API BOOL PlatformSaveWindowPng(HWND hwnd, const char* path);
