// Small images with transparency, as icons and image lists keep them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Dc.h"

namespace gdi {

// The longest side of a picture read from a file (BMP, icon, PNG).
constexpr long kMostImageSide = 16384;

struct Image {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;        // 0xAARRGGBB, straight alpha
  std::vector<std::uint8_t> clear;      // 1 where the mask makes the pixel transparent; empty: none
  bool alpha = false;                   // per-pixel alpha in px
  std::uint32_t& At(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
  std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  bool Clear(int x, int y) const { return !clear.empty() && clear[static_cast<std::size_t>(y) * w + x] != 0; }
};

// Reads a bitmap (any depth) into an image; the mask (1-bit, or null) marks transparent pixels.
Image ImageFromBitmaps(BitmapObj* color, BitmapObj* mask, int sx = 0, int sy = 0, int w = -1, int h = -1);
// A new 32-bit top-down DIB section of w x h; *px receives its pixels.
HBITMAP NewDib32(int w, int h, std::uint32_t** px);
// A 32-bit top-down DIB section holding the image's colours (alpha kept when `withAlpha`).
HBITMAP BitmapFromImage(const Image& img, bool withAlpha);
// A monochrome bitmap of the image's mask (1 = transparent).
HBITMAP MaskFromImage(const Image& img);

enum class DrawMode { kNormal, kMaskOnly, kImageOnly };
// Draws the image scaled to cx x cy at logical (x, y). With kNormal, transparent pixels are
// skipped unless `back` is a colour (then they take it); alpha pixels blend.
void DrawImage(Canvas& c, const Image& img, int x, int y, int cx, int cy, DrawMode mode, COLORREF back = CLR_NONE);

bool HasAlpha(const Image& img);

// Icons are images behind HICON handles.
HICON NewIcon(Image img);
const Image* IconImage(HICON icon);

}  // namespace gdi
