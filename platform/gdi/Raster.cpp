#include "platform/gdi/Raster.h"

#include <climits>
#include <cstring>

namespace gdi {
namespace {

int MaskShift(DWORD m) {
  if (!m) return 0;
  int s = 0;
  while (!(m & 1)) m >>= 1, ++s;
  return s;
}
int MaskBits(DWORD m) {
  int n = 0;
  while (m) n += m & 1, m >>= 1;
  return n;
}
std::uint32_t Expand(DWORD v, DWORD mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  std::uint32_t c = (v & mask) >> MaskShift(mask);
  if (bits >= 8) return c >> (bits - 8);
  return (c * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}
DWORD Compress(std::uint32_t c8, DWORD mask) {
  if (!mask) return 0;
  int bits = MaskBits(mask);
  DWORD c = bits >= 8 ? (c8 << (bits - 8)) : (c8 >> (8 - bits));
  return (c << MaskShift(mask)) & mask;
}
std::uint32_t FromQuad(const RGBQUAD& q) {
  return (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

int NearestIndex(const RGBQUAD* pal, int n, std::uint32_t v) {
  int best = 0;
  long bestD = LONG_MAX;
  int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  for (int i = 0; i < n; ++i) {
    long dr = r - pal[i].rgbRed, dg = g - pal[i].rgbGreen, db = b - pal[i].rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

}  // namespace

std::uint32_t Target::Get(int x, int y) const {
  const std::uint8_t* row = bits + pitch * y;
  switch (bpp) {
    case 32: {
      // Pixels of a packed DIB need not be aligned: the block's header and table set where they start.
      std::uint32_t v;
      std::memcpy(&v, row + x * 4, sizeof v);
      if (masks[0]) return (Expand(v, masks[0]) << 16) | (Expand(v, masks[1]) << 8) | Expand(v, masks[2]);
      return v & 0xFFFFFF;
    }
    case 24:
      return (std::uint32_t(row[x * 3 + 2]) << 16) | (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3];
    case 16: {
      DWORD v = row[x * 2] | (DWORD(row[x * 2 + 1]) << 8);
      DWORD r = masks[0] ? masks[0] : 0x7C00, g = masks[1] ? masks[1] : 0x03E0, b = masks[2] ? masks[2] : 0x001F;
      return (Expand(v, r) << 16) | (Expand(v, g) << 8) | Expand(v, b);
    }
    case 8:
    case 4:
    case 1: {
      int idx;
      if (bpp == 8) idx = row[x];
      else if (bpp == 4) idx = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
      else idx = (row[x >> 3] >> (7 - (x & 7))) & 1;
      if (mono) return idx ? 0xFFFFFF : 0;
      return idx < npal ? FromQuad(pal[idx]) : 0;
    }
    default:
      return 0;
  }
}

std::uint32_t Target::Snap(std::uint32_t v) const {
  v &= 0xFFFFFF;
  if (mono) return Luma(v) >= 128 * 100 ? 0xFFFFFF : 0;
  if (bpp <= 8 && npal > 0) return FromQuad(pal[NearestIndex(pal, npal, v)]);
  return v;
}

void Target::Put(int x, int y, std::uint32_t v) {
  std::uint8_t* row = bits + pitch * y;
  switch (bpp) {
    case 32: {
      const std::uint32_t packed =
          masks[0] ? Compress((v >> 16) & 0xFF, masks[0]) | Compress((v >> 8) & 0xFF, masks[1]) |
                         Compress(v & 0xFF, masks[2])
                   : v & 0xFFFFFF;
      std::memcpy(row + x * 4, &packed, sizeof packed);
      return;
    }
    case 24:
      row[x * 3] = v & 0xFF;
      row[x * 3 + 1] = (v >> 8) & 0xFF;
      row[x * 3 + 2] = (v >> 16) & 0xFF;
      return;
    case 16: {
      DWORD r = masks[0] ? masks[0] : 0x7C00, g = masks[1] ? masks[1] : 0x03E0, b = masks[2] ? masks[2] : 0x001F;
      DWORD p = Compress((v >> 16) & 0xFF, r) | Compress((v >> 8) & 0xFF, g) | Compress(v & 0xFF, b);
      row[x * 2] = p & 0xFF;
      row[x * 2 + 1] = (p >> 8) & 0xFF;
      return;
    }
    case 8:
    case 4:
    case 1: {
      int idx;
      if (mono) idx = Luma(v) >= 128 * 100 ? 1 : 0;
      else idx = npal > 0 ? NearestIndex(pal, npal, v) : 0;
      if (bpp == 8) {
        row[x] = static_cast<std::uint8_t>(idx);
      } else if (bpp == 4) {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? ((b & 0xF0) | idx) : ((b & 0x0F) | (idx << 4));
      } else {
        std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = idx ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      }
      return;
    }
    default:
      return;
  }
}

Target TargetOf(BitmapObj* bmp) {
  Target t;
  t.w = bmp->width;
  t.h = bmp->height;
  t.bpp = bmp->bpp;
  long wb = bmp->WidthBytes();
  if (bmp->topDown) {
    t.bits = bmp->Bits();
    t.pitch = wb;
  } else {
    t.bits = bmp->Bits() + wb * (bmp->height - 1);
    t.pitch = -wb;
  }
  t.monoDdb = bmp->monoDdb;
  t.pal = bmp->colors.empty() ? nullptr : bmp->colors.data();
  t.npal = static_cast<int>(bmp->colors.size());
  // A 1-bit bitmap whose table is black then white works as a mask.
  t.mono = bmp->bpp == 1 && (bmp->monoDdb || (t.npal == 2 && FromQuad(t.pal[0]) == 0 && FromQuad(t.pal[1]) == 0xFFFFFF));
  if (bmp->compression == BI_BITFIELDS) {
    for (int i = 0; i < 3; ++i) t.masks[i] = bmp->masks[i];
  }
  return t;
}

}  // namespace gdi
