// Global memory blocks: the handles the clipboard and drag-and-drop data travel in.
#pragma once

#include <cstddef>

#include "platform/base/Types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A fixed block's handle is its address; a movable block's handle is only valid through GlobalLock.
// Unknown or freed handles are refused, so a stale handle never reaches freed memory.
PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL mem);
PLATFORM_API LPVOID GlobalLock(HGLOBAL mem);
PLATFORM_API BOOL GlobalUnlock(HGLOBAL mem);
PLATFORM_API SIZE_T GlobalSize(HGLOBAL mem);
PLATFORM_API HGLOBAL GlobalHandle(const void* mem);
