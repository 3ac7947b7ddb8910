/*
 * Converts between GDI bitmaps and the Image type that icons keep, and draws Images onto a canvas.
 * ImageFromBitmaps reads a colour bitmap and a 1-bit mask into pixels plus a clear flag per pixel,
 * and keeps per-pixel alpha only when a plain 32-bit source carries nonzero alpha bytes.
 * BitmapFromImage and MaskFromImage turn an Image back into new bitmaps that the caller deletes.
 * DrawImage scales by nearest neighbour and combines each pixel with the destination according to
 * the draw mode, the alpha and the mask.
 */
#include "platform/gdi/Image.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"

namespace gdi {

bool HasAlpha(const Image& img) {
  for (std::uint32_t p : img.px) {
    // Any nonzero top byte counts, so a single pixel is enough.
    if (p >> 24) return true;
  }
  return false;
}

Image ImageFromBitmaps(BitmapObj* color, BitmapObj* mask, int sx, int sy, int w, int h) {
  Image img;
  BitmapObj* base = color ? color : mask;
  if (!base) return img;
  img.w = w < 0 ? base->width : w;
  // With no colour bitmap the mask is double height, e.g. a 32x64 mask yields a 32x32 image.
  img.h = h < 0 ? (color ? base->height : base->height / 2) : h;
  img.px.assign(static_cast<std::size_t>(img.w) * img.h, 0);
  img.clear.assign(img.px.size(), 0);
  Target ct = color ? TargetOf(color) : Target();
  Target mt = mask ? TargetOf(mask) : Target();
  // Words are read raw only without channel masks, and only raw reads can keep alpha.
  bool raw32 = color && color->bpp == 32 && !color->masks[0];
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      int qx = sx + x, qy = sy + y;
      std::uint32_t v = 0;
      if (color) {
        // Source pixels outside the bitmap stay 0.
        if (qx < ct.w && qy < ct.h) v = raw32 ? ct.Row32(qy)[qx] : ct.Get(qx, qy);
      } else if (qx < mt.w && qy + img.h < mt.h) {
        // A monochrome icon: AND mask on top, XOR image below.
        v = mt.Get(qx, qy + img.h);
      }
      img.At(x, y) = v;
      // A set mask bit marks a pixel as clear (transparent).
      if (mask && qx < mt.w && qy < mt.h) img.clear[static_cast<std::size_t>(y) * img.w + x] = mt.Get(qx, qy) ? 1 : 0;
    }
  }
  img.alpha = raw32 && HasAlpha(img);
  // Images without alpha get the top byte stripped, so no stray bytes pass for alpha later.
  if (!img.alpha) {
    for (auto& p : img.px) p &= 0xFFFFFF;
  }
  return img;
}

HBITMAP NewDib32(int w, int h, std::uint32_t** px) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  *px = static_cast<std::uint32_t*>(bits);
  return b;
}

HBITMAP BitmapFromImage(const Image& img, bool withAlpha) {
  std::uint32_t* out = nullptr;
  HBITMAP b = NewDib32(img.w, img.h, &out);
  if (!b) return nullptr;
  for (std::size_t i = 0; i < img.px.size(); ++i) out[i] = withAlpha ? img.px[i] : (img.px[i] & 0xFFFFFF);
  return b;
}

HBITMAP MaskFromImage(const Image& img) {
  // A 1-bit bitmap with white for transparent pixels and black for shown ones.
  HBITMAP m = CreateBitmap(img.w, img.h, 1, 1, nullptr);
  BitmapObj* bmp = LookupBitmap(m);
  if (!bmp) return m;
  Target t = TargetOf(bmp);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) t.Put(x, y, img.Clear(x, y) ? 0xFFFFFF : 0);
  return m;
}

void DrawImage(Canvas& c, const Image& img, int x, int y, int cx, int cy, DrawMode mode, COLORREF back) {
  if (!c.Valid() || img.w <= 0 || img.h <= 0) return;
  if (cx <= 0) cx = img.w;
  if (cy <= 0) cy = img.h;
  int tx = x + c.ox, ty = y + c.oy;
  // CLR_NONE leaves the destination as the background; any other colour replaces it.
  std::uint32_t bk = back == CLR_NONE ? 0 : PenValue(c, back);
  for (int j = 0; j < cy; ++j) {
    // Nearest-neighbour rows: an image 16 high drawn 32 high maps j = 5 to sj = 2.
    int sj = static_cast<int>(static_cast<long long>(j) * img.h / cy);
    c.ForSpan(ty + j, tx, tx + cx, [&](int py, int a, int b) {
      for (int px = a; px < b; ++px) {
        int si = static_cast<int>(static_cast<long long>(px - tx) * img.w / cx);
        std::uint32_t v = img.At(si, sj);
        bool clear = img.Clear(si, sj);
        if (mode == DrawMode::kMaskOnly) {
          // The mask alone: transparent pixels keep the destination, the rest go black.
          c.t.Put(px, py, clear ? c.t.Get(px, py) : 0);
          continue;
        }
        if (mode == DrawMode::kImageOnly) {
          c.t.Put(px, py, v & 0xFFFFFF);
          continue;
        }
        if (img.alpha) {
          std::uint32_t alpha = v >> 24;
          if (alpha == 0) {
            if (back != CLR_NONE) c.t.Put(px, py, bk);
            continue;
          }
          std::uint32_t d = back != CLR_NONE ? bk : c.t.Get(px, py), out = 0;
          for (int sh = 0; sh < 24; sh += 8) {
            std::uint32_t s8 = (v >> sh) & 0xFF, d8 = (d >> sh) & 0xFF;
            // Rounded blend: source 255 over 0 with alpha 128 gives (32640 + 127) / 255 = 128.
            out |= ((s8 * alpha + d8 * (255 - alpha) + 127) / 255) << sh;
          }
          c.t.Put(px, py, out);
          continue;
        }
        if (clear) {
          // AND with the mask then XOR with the image: a non-black pixel under the mask inverts.
          if (back != CLR_NONE) c.t.Put(px, py, bk);
          else if (v & 0xFFFFFF) c.t.Put(px, py, c.t.Get(px, py) ^ (v & 0xFFFFFF));
          continue;
        }
        // Opaque pixels without alpha replace the destination, with the top byte dropped.
        c.t.Put(px, py, v & 0xFFFFFF);
      }
    });
  }
}

}  // namespace gdi
