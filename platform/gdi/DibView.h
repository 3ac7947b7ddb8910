// Pixel views over caller-owned DIB memory described by a BITMAPINFO.
#pragma once

#include <vector>

#include "platform/gdi/Raster.h"

namespace gdi {

struct DibView {
  Target t;
  std::vector<RGBQUAD> colors;
  bool ok = false;
};

// Bytes per row of a DIB of this width and depth.
inline long DibStride(long w, int bpp) { return ((w * bpp + 31) / 32) * 4; }
// Number of colour-table entries that follow the header.
int DibColorCount(const BITMAPINFOHEADER& h);
// A view over `bits`, rows in display order (top first) whatever the DIB's orientation.
DibView ViewDib(const BITMAPINFO* bmi, const void* bits);

}  // namespace gdi
