// Pixel access to any bitmap layout and the raster-operation arithmetic.
#pragma once

#include <cstdint>

#include "platform/gdi/Objects.h"

namespace gdi {

// A view of pixels: 32-bit fast path, every other depth through Get/Put.
// Values are 0x00RRGGBB; a monochrome target holds 0 or 0xFFFFFF.
struct Target {
  std::uint8_t* bits = nullptr;  // row 0 (top)
  long pitch = 0;                // bytes from one row to the next (negative for bottom-up)
  int w = 0, h = 0, bpp = 32;
  bool mono = false;             // 1-bit: drawing colours snap to black or white
  bool monoDdb = false;
  const RGBQUAD* pal = nullptr;
  int npal = 0;
  DWORD masks[3] = {0, 0, 0};

  std::uint32_t* Row32(int y) const { return reinterpret_cast<std::uint32_t*>(bits + pitch * y); }
  std::uint32_t Get(int x, int y) const;
  void Put(int x, int y, std::uint32_t v);
  // The value a colour takes when stored here (nearest palette entry, mono snap).
  std::uint32_t Snap(std::uint32_t v) const;
};

Target TargetOf(BitmapObj* bmp);

// Truth table of a ternary raster operation (index = P*4 + S*2 + D) applied bitwise.
inline std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d & 0xFFFFFF;
    case 0xAA: return d;
    default: break;
  }
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1 << i))) continue;
    std::uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= m;
  }
  return r & 0xFFFFFF;
}

// A binary raster operation R2_* (1..16) as its ternary code over P and D.
inline std::uint8_t Rop2ToRop3(int rop2) {
  int t = (rop2 - 1) & 15;  // index = P*2 + D
  std::uint8_t code = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if (t & (1 << (p * 2 + d))) code |= static_cast<std::uint8_t>(1 << i);
  }
  return code;
}

inline int Luma(std::uint32_t v) { return ((v >> 16) & 0xFF) * 30 + ((v >> 8) & 0xFF) * 59 + (v & 0xFF) * 11; }

}  // namespace gdi
