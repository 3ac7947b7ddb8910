// Image files for resources and pictures: PNG and BMP in, PNG out.
#pragma once

#include <cstddef>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"

// A 32-bit top-down DIB section (PNG alpha premultiplied, ready for AlphaBlend), or null.
PLATFORM_API HBITMAP GdiLoadBitmapFile(const char* utf8Path);
PLATFORM_API HBITMAP GdiLoadBitmapMemory(const void* data, std::size_t size);
// An icon from a .ico, .png or .bmp file, or null.
PLATFORM_API HICON GdiLoadIconFile(const char* utf8Path);
PLATFORM_API HICON GdiLoadIconMemory(const void* data, std::size_t size);
// From a .ico, the image nearest to cx x cy (the largest when either is 0).
PLATFORM_API HICON GdiLoadIconMemorySized(const void* data, std::size_t size, int cx, int cy);
// The same image of a .ico (or .cur) as that icon draws over nothing, decoded once: a 32-bit top-down
// DIB section, alpha premultiplied, pixels the mask hides 0; null where that gives no icon.
PLATFORM_API HBITMAP GdiLoadIconBitmapMemorySized(const void* data, std::size_t size, int cx, int cy);
PLATFORM_API BOOL GdiSaveBitmapPng(HBITMAP bmp, const char* utf8Path);
PLATFORM_API BOOL GdiSaveSurfacePng(GdiSurface* s, const char* utf8Path);
