#include "platform/gdi/Blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/gdi/DibView.h"
#include "platform/gdi/Paint.h"

using namespace gdi;

namespace {

// Two window surfaces are locked together, in one order, before either canvas takes its own
// lock again; two threads copying between the same pair of windows cannot then deadlock.
class PairLock {
 public:
  PairLock(HDC a, HDC b) {
    DcObj* da = LookupDc(a);
    DcObj* db = LookupDc(b);
    if (!da || !db || !da->surface || !db->surface || da->surface == db->surface) return;
    a_ = std::unique_lock<std::recursive_mutex>(da->surface->lock, std::defer_lock);
    b_ = std::unique_lock<std::recursive_mutex>(db->surface->lock, std::defer_lock);
    std::lock(a_, b_);
  }

 private:
  std::unique_lock<std::recursive_mutex> a_, b_;
};

bool UsesSource(std::uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
bool UsesPattern(std::uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }

// Where source pixels come from and how they convert for the destination.
struct Source {
  Target t;
  bool toColor = false;  // monochrome bitmap onto colour: 0 -> text, 1 -> background
  bool toMono = false;   // colour onto monochrome: background colour -> 1
  std::uint32_t text = 0, back = 0, key = 0;
  std::vector<std::uint32_t> copy;  // snapshot when source and destination share pixels

  std::uint32_t Fetch(int x, int y) const {
    std::uint32_t v = t.Get(x, y);
    if (toColor) return v ? back : text;
    if (toMono) return v == key ? 0xFFFFFF : 0;
    return v;
  }
};

void Prepare(Source& s, const Canvas& dst, const DcState& srcState) {
  if (s.t.mono && s.t.monoDdb && !dst.t.mono) {
    s.toColor = true;
    s.text = PenValue(dst, dst.dc->st.textColor);
    s.back = PenValue(dst, dst.dc->st.bkColor);
  } else if (dst.t.mono && !s.t.mono) {
    s.toMono = true;
    s.key = s.t.Snap(ToPixel(ResolveColor(srcState.bkColor)));
  }
}

// When both sides are the same pixels, read from a copy of the source rectangle.
void Detach(Source& s, const Canvas& dst, int sx, int sy, int sw, int sh) {
  if (s.t.bits != dst.t.bits) return;
  int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
  int x1 = std::min(sx + sw, s.t.w), y1 = std::min(sy + sh, s.t.h);
  if (x0 >= x1 || y0 >= y1) return;
  // Copy into a 32-bit buffer laid out like the source so coordinates stay the same; 32-bit words
  // as they are, so that a blend by their alpha reads it from the copy too.
  s.copy.assign(static_cast<std::size_t>(s.t.w) * s.t.h, 0);
  const bool words = s.t.bpp == 32 && !s.t.masks[0];
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = s.copy.data() + static_cast<std::size_t>(y) * s.t.w;
    if (words) {
      std::memcpy(row + x0, s.t.bits + s.t.pitch * y + 4 * x0, 4 * static_cast<std::size_t>(x1 - x0));
      continue;
    }
    for (int x = x0; x < x1; ++x) row[x] = s.t.Get(x, y);
  }
  Target t;
  t.bits = reinterpret_cast<std::uint8_t*>(s.copy.data());
  t.pitch = static_cast<long>(s.t.w) * 4;
  t.w = s.t.w;
  t.h = s.t.h;
  t.mono = s.t.mono;
  t.monoDdb = s.t.monoDdb;
  s.t = t;
}

struct Geometry {
  int x, y, w, h;      // destination, target pixels
  int sx, sy, sw, sh;  // source, source pixels
  bool flipX = false, flipY = false;
};

bool Normalize(Geometry& g) {
  if (g.w < 0) g.x += g.w, g.w = -g.w, g.flipX = !g.flipX;
  if (g.h < 0) g.y += g.h, g.h = -g.h, g.flipY = !g.flipY;
  if (g.sw < 0) g.sx += g.sw, g.sw = -g.sw, g.flipX = !g.flipX;
  if (g.sh < 0) g.sy += g.sh, g.sh = -g.sh, g.flipY = !g.flipY;
  return g.w > 0 && g.h > 0 && g.sw > 0 && g.sh > 0;
}

// Source pixel for destination offset i of n over a source span of m (centre sampling).
inline int MapIndex(int i, int n, int m, bool flip) {
  int k = n == m ? i : static_cast<int>((2LL * i + 1) * m / (2LL * n));
  return flip ? m - 1 - k : k;
}

template <class PixelFn>
void ForEachDest(Canvas& c, const Geometry& g, PixelFn fn) {
  for (int j = 0; j < g.h; ++j) {
    int ty = g.y + j;
    int sj = MapIndex(j, g.h, g.sh, g.flipY);
    c.ForSpan(ty, g.x, g.x + g.w, [&](int y, int a, int b) {
      for (int x = a; x < b; ++x) fn(x, y, MapIndex(x - g.x, g.w, g.sw, g.flipX), sj);
    });
  }
}

// Average of the source box a destination pixel covers (HALFTONE shrinking).
std::uint32_t BoxAverage(const Source& s, const Geometry& g, int i, int j) {
  int a0 = static_cast<int>(static_cast<long long>(i) * g.sw / g.w);
  int a1 = std::max(a0 + 1, static_cast<int>(static_cast<long long>(i + 1) * g.sw / g.w));
  int b0 = static_cast<int>(static_cast<long long>(j) * g.sh / g.h);
  int b1 = std::max(b0 + 1, static_cast<int>(static_cast<long long>(j + 1) * g.sh / g.h));
  std::uint32_t r = 0, gg = 0, b = 0, n = 0;
  for (int yy = b0; yy < b1; ++yy) {
    int sy = g.sy + (g.flipY ? g.sh - 1 - yy : yy);
    if (sy < 0 || sy >= s.t.h) continue;
    for (int xx = a0; xx < a1; ++xx) {
      int sx = g.sx + (g.flipX ? g.sw - 1 - xx : xx);
      if (sx < 0 || sx >= s.t.w) continue;
      std::uint32_t v = s.Fetch(sx, sy);
      r += (v >> 16) & 0xFF, gg += (v >> 8) & 0xFF, b += v & 0xFF, ++n;
    }
  }
  if (!n) return 0;
  return ((r / n) << 16) | ((gg / n) << 8) | (b / n);
}

void Transfer(Canvas& c, Geometry g, Source* s, std::uint8_t code) {
  g.x += c.ox;
  g.y += c.oy;
  if (!Normalize(g)) return;
  BrushSampler brush(c, c.dc->st.brush);
  bool pat = UsesPattern(code);
  bool src = s && UsesSource(code);
  if (src) Detach(*s, c, g.sx, g.sy, g.sw, g.sh);
  // Plain copies between 32-bit buffers go row by row.
  if (src && code == 0xCC && g.w == g.sw && g.h == g.sh && !g.flipX && !g.flipY && s->t.bpp == 32 &&
      !s->t.masks[0] && c.t.bpp == 32 && !c.t.masks[0] && !s->toColor && !s->toMono) {
    for (int j = 0; j < g.h; ++j) {
      int sy = g.sy + j;
      if (sy < 0 || sy >= s->t.h) continue;
      c.ForSpan(g.y + j, g.x, g.x + g.w, [&](int y, int a, int b) {
        int sa = g.sx + (a - g.x), sb = sa + (b - a);
        int ca = std::max(sa, 0), cb = std::min(sb, s->t.w);
        if (ca < cb) std::memmove(c.t.Row32(y) + a + (ca - sa), s->t.Row32(sy) + ca, (cb - ca) * 4);
      });
    }
    return;
  }
  bool halftone = src && c.dc->st.stretchMode == HALFTONE && (g.sw > g.w || g.sh > g.h);
  // Stretched copies between 32-bit buffers: one column map, then row by row.
  if (src && code == 0xCC && !halftone && s->t.bpp == 32 && !s->t.masks[0] && c.t.bpp == 32 && !c.t.masks[0] &&
      !s->toColor && !s->toMono) {
    std::vector<int> cols(static_cast<std::size_t>(g.w));
    for (int i = 0; i < g.w; ++i) cols[static_cast<std::size_t>(i)] = g.sx + MapIndex(i, g.w, g.sw, g.flipX);
    for (int j = 0; j < g.h; ++j) {
      int sy = g.sy + MapIndex(j, g.h, g.sh, g.flipY);
      if (sy < 0 || sy >= s->t.h) continue;
      const std::uint32_t* srow = s->t.Row32(sy);
      c.ForSpan(g.y + j, g.x, g.x + g.w, [&](int y, int a, int b) {
        std::uint32_t* drow = c.t.Row32(y);
        for (int x = a; x < b; ++x) {
          int sx = cols[static_cast<std::size_t>(x - g.x)];
          if (sx >= 0 && sx < s->t.w) drow[x] = srow[sx];
        }
      });
    }
    return;
  }
  ForEachDest(c, g, [&](int x, int y, int si, int sj) {
    std::uint32_t sv = 0;
    if (src) {
      int sx = g.sx + si, sy = g.sy + sj;
      if (sx < 0 || sy < 0 || sx >= s->t.w || sy >= s->t.h) return;
      sv = halftone ? BoxAverage(*s, g, x - g.x, y - g.y) : s->Fetch(sx, sy);
    }
    std::uint32_t pv = 0;
    if (pat) {
      bool skip;
      pv = brush.Null() ? 0 : brush.At(x, y, &skip);
    }
    if (code == 0xCC) {
      c.t.Put(x, y, sv);
      return;
    }
    c.t.Put(x, y, Rop3(code, pv, sv, c.t.Get(x, y)));
  });
}

// Builds the source side from a DC: its pixels in target coordinates.
bool SourceOf(Canvas& sc, const Canvas& dst, Source& s, int& sx, int& sy) {
  if (!sc.t.bits) return false;
  s.t = sc.t;
  Prepare(s, dst, sc.dc->st);
  POINT p = sc.ToTarget(sx, sy);
  sx = p.x;
  sy = p.y;
  return true;
}

BOOL StretchCore(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop) {
  PairLock pair(hdst, hsrc);
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  Canvas c(LookupDc(hdst));
  if (!c.dc) return FALSE;
  if (!UsesSource(code)) {
    if (c.Valid()) Transfer(c, {x, y, w, h, 0, 0, w, h}, nullptr, code);
    return TRUE;
  }
  DcObj* sdc = LookupDc(hsrc);
  if (!sdc) return FALSE;
  if (!c.Valid()) return TRUE;
  Canvas sc(sdc);
  Source s;
  if (!SourceOf(sc, c, s, sx, sy)) return FALSE;
  Transfer(c, {x, y, w, h, sx, sy, sw, sh}, &s, code);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchCore(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return StretchCore(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  if (UsesSource(code)) return FALSE;
  Canvas c(LookupDc(dc));
  if (!c.dc) return FALSE;
  if (c.Valid()) Transfer(c, {x, y, w, h, 0, 0, w, h}, nullptr, code);
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT transparent) {
  PairLock pair(dst, src);
  Canvas c(LookupDc(dst));
  DcObj* sdc = LookupDc(src);
  if (!c.dc || !sdc || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return FALSE;
  if (!c.Valid()) return TRUE;
  Canvas sc(sdc);
  Source s;
  if (!SourceOf(sc, c, s, sx, sy)) return FALSE;
  std::uint32_t key = s.t.Snap(ToPixel(ResolveColor(transparent)));
  Geometry g{x + c.ox, y + c.oy, w, h, sx, sy, sw, sh};
  Detach(s, c, sx, sy, sw, sh);
  ForEachDest(c, g, [&](int px, int py, int si, int sj) {
    int qx = g.sx + si, qy = g.sy + sj;
    if (qx < 0 || qy < 0 || qx >= s.t.w || qy >= s.t.h) return;
    if (s.t.Get(qx, qy) == key) return;
    c.t.Put(px, py, s.Fetch(qx, qy));
  });
  return TRUE;
}

namespace {

// A premultiplied pixel, weighed by the constant alpha, over the destination's colour; the result
// carries no alpha, as a store into a 32-bit target keeps none.
inline std::uint32_t BlendPremultiplied(std::uint32_t raw, std::uint32_t d, std::uint32_t ca) {
  const std::uint32_t a = (raw >> 24) * ca / 255;
  std::uint32_t out = 0;
  for (int sh8 = 0; sh8 < 24; sh8 += 8) {
    std::uint32_t sc8 = ((raw >> sh8) & 0xFF) * ca / 255, dc8 = (d >> sh8) & 0xFF;
    out |= std::min<std::uint32_t>(255, sc8 + dc8 * (255 - a) / 255) << sh8;
  }
  return out;
}

}  // namespace

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, BLENDFUNCTION bf) {
  PairLock pair(dst, src);
  Canvas c(LookupDc(dst));
  DcObj* sdc = LookupDc(src);
  if (!c.dc || !sdc || w < 0 || h < 0 || sw < 0 || sh < 0 || bf.BlendOp != AC_SRC_OVER) return FALSE;
  if (!c.Valid() || w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  Canvas sc(sdc);
  Source s;
  if (!SourceOf(sc, c, s, sx, sy)) return FALSE;
  if (sx < 0 || sy < 0 || sx + sw > s.t.w || sy + sh > s.t.h) return FALSE;  // as the platform refuses
  bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) && s.t.bpp == 32 && !s.t.masks[0];
  Detach(s, c, sx, sy, sw, sh);
  std::uint32_t ca = bf.SourceConstantAlpha;
  Geometry g{x + c.ox, y + c.oy, w, h, sx, sy, sw, sh};
  // Unstretched blends of premultiplied pixels between 32-bit buffers go row by row.
  if (perPixel && w == sw && h == sh && c.t.bpp == 32 && !c.t.masks[0]) {
    for (int j = 0; j < h; ++j) {
      const std::uint8_t* srow = reinterpret_cast<const std::uint8_t*>(s.t.Row32(sy + j));
      c.ForSpan(g.y + j, g.x, g.x + w, [&](int py, int a, int b) {
        auto* drow = reinterpret_cast<std::uint8_t*>(c.t.Row32(py));
        for (int px = a; px < b; ++px) {
          std::uint32_t raw, d;
          std::memcpy(&raw, srow + 4 * static_cast<std::size_t>(sx + px - g.x), 4);
          std::memcpy(&d, drow + 4 * static_cast<std::size_t>(px), 4);
          const std::uint32_t out = BlendPremultiplied(raw, d, ca);
          std::memcpy(drow + 4 * static_cast<std::size_t>(px), &out, 4);
        }
      });
    }
    return TRUE;
  }
  ForEachDest(c, g, [&](int px, int py, int si, int sj) {
    int qx = g.sx + si, qy = g.sy + sj;
    std::uint32_t sv = s.Fetch(qx, qy), d = c.t.Get(px, py), out = 0;
    if (perPixel) {
      out = BlendPremultiplied(s.t.Row32(qy)[qx], d, ca);
    } else {
      for (int sh8 = 0; sh8 < 24; sh8 += 8) {
        std::uint32_t sc8 = (sv >> sh8) & 0xFF, dc8 = (d >> sh8) & 0xFF;
        out |= ((sc8 * ca + dc8 * (255 - ca)) / 255) << sh8;
      }
    }
    c.t.Put(px, py, out);
  });
  return TRUE;
}

BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, HBITMAP mask, int mx, int my, DWORD rop) {
  if (!mask) return BitBlt(dst, x, y, w, h, src, sx, sy, rop & 0x00FFFFFFu);
  BitmapObj* m = LookupBitmap(mask);
  if (!m || m->bpp != 1) return FALSE;
  // Mask bit 1 takes the foreground operation, 0 the background one, pixel by pixel.
  PairLock pair(dst, src);
  std::uint8_t fore = static_cast<std::uint8_t>((rop >> 16) & 0xFF), back = static_cast<std::uint8_t>((rop >> 24) & 0xFF);
  Canvas c(LookupDc(dst));
  DcObj* sdc = LookupDc(src);
  if (!c.dc) return FALSE;
  if (!c.Valid()) return TRUE;
  std::unique_ptr<Canvas> sc;
  Source s;
  bool haveSrc = false;
  if (sdc) {
    sc = std::make_unique<Canvas>(sdc);
    haveSrc = SourceOf(*sc, c, s, sx, sy);
    if (haveSrc) Detach(s, c, sx, sy, w, h);
  }
  Target mt = TargetOf(m);
  BrushSampler brush(c, c.dc->st.brush);
  Geometry g{x + c.ox, y + c.oy, w, h, sx, sy, w, h};
  if (!Normalize(g)) return TRUE;
  ForEachDest(c, g, [&](int px, int py, int si, int sj) {
    int qx = mx + si, qy = my + sj;
    bool bit = qx >= 0 && qy >= 0 && qx < mt.w && qy < mt.h && mt.Get(qx, qy);
    std::uint8_t code = bit ? fore : back;
    std::uint32_t sv = 0;
    if (UsesSource(code)) {
      if (!haveSrc) return;
      int ax = g.sx + si, ay = g.sy + sj;
      if (ax < 0 || ay < 0 || ax >= s.t.w || ay >= s.t.h) return;
      sv = s.Fetch(ax, ay);
    }
    bool skip;
    std::uint32_t pv = brush.Null() ? 0 : brush.At(px, py, &skip);
    c.t.Put(px, py, Rop3(code, pv, sv, c.t.Get(px, py)));
  });
  return TRUE;
}

namespace {

int DibTransfer(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                const BITMAPINFO* bmi, DWORD rop) {
  Canvas c(LookupDc(dc));
  if (!c.dc || !bits || !bmi) return 0;
  DibView v = ViewDib(bmi, bits);
  if (!v.ok) return 0;
  v.t.pal = v.colors.empty() ? nullptr : v.colors.data();
  int height = v.t.h;
  // Bottom-up DIBs count source rows from the bottom.
  int top = bmi->bmiHeader.biHeight > 0 ? height - (sy + sh) : sy;
  if (c.Valid()) {
    Source s;
    s.t = v.t;
    if (c.t.mono && !s.t.mono) {
      s.toMono = true;
      s.key = s.t.Snap(ToPixel(ResolveColor(c.dc->st.bkColor)));
    }
    Transfer(c, {x, y, w, h, sx, top, sw, sh}, &s, static_cast<std::uint8_t>((rop >> 16) & 0xFF));
  }
  return height;
}

}  // namespace

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* bmi, UINT) {
  if (!bmi) return 0;
  // The buffer holds `scans` rows from DIB row `startScan`: describe just that band.
  bool bottomUp = bmi->bmiHeader.biHeight > 0;
  long total = std::labs(bmi->bmiHeader.biHeight);
  if (startScan >= static_cast<UINT>(total)) return 0;
  scans = std::min<UINT>(scans, static_cast<UINT>(total) - startScan);
  std::size_t infoBytes = bmi->bmiHeader.biSize + 4 * std::max(DibColorCount(bmi->bmiHeader),
                                                                bmi->bmiHeader.biCompression == BI_BITFIELDS ? 3 : 0);
  std::vector<std::uint8_t> info(infoBytes);
  std::memcpy(info.data(), bmi, infoBytes);
  auto* band = reinterpret_cast<BITMAPINFO*>(info.data());
  band->bmiHeader.biHeight = bottomUp ? static_cast<LONG>(scans) : -static_cast<LONG>(scans);
  sy -= static_cast<int>(startScan);
  int r = DibTransfer(dc, x, y, static_cast<int>(w), static_cast<int>(h), sx, sy, static_cast<int>(w),
                      static_cast<int>(h), bits, band, SRCCOPY);
  return r ? static_cast<int>(scans) : 0;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* bmi, UINT, DWORD rop) {
  return DibTransfer(dc, x, y, w, h, sx, sy, sw, sh, bits, bmi, rop);
}
