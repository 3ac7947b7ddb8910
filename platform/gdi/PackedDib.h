// Packed DIBs: an information header, its masks or colour table and the pixels in one block, the
// form images take on the clipboard.
#pragma once

#include <vector>

#include "platform/gdi/GdiTypes.h"

struct PackedDibView {
  BITMAPINFOHEADER header{};  // biSize is 40 in the copy; masks and colours follow in `table`
  std::vector<BYTE> table;    // 12 bytes of masks for bit fields, then the colour table
  const BYTE* bits = nullptr;
  SIZE_T pixelOffset = 0;  // from the start of the block
  SIZE_T pixelBytes = 0;
  // The header and table as one BITMAPINFO block for the bitmap calls.
  std::vector<BYTE> Info() const;
};

// Checks that a block of `size` bytes really holds the image its header describes (uncompressed or bit
// fields, 1 to 32 bits, every row present); false for anything else.
PLATFORM_API bool ReadPackedDib(const void* data, SIZE_T size, PackedDibView* out);
// A movable global block with the bitmap as a bottom-up packed DIB at its own depth (1 or 32 bits).
PLATFORM_API HGLOBAL PackedDibFromBitmap(HBITMAP bmp);
// A device-dependent bitmap of a packed DIB; null when the block does not hold a valid image.
PLATFORM_API HBITMAP BitmapFromPackedDib(const void* data, SIZE_T size);
