#include "imaging/RgbImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

DWORD g_keyColour = 0;

using Fixed = std::int64_t;

}  // namespace

void CRgbImage::Allocate(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  stride = StrideFor(width);
  pixels = new BYTE[std::max<std::size_t>(ImageSize(), 1)]();
}

CRgbImage::CRgbImage(int w, int h, DWORD fill) {
  Allocate(w, h);
  if (fill == 0) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) RgbPixel::SetRgb(At(x, y), fill);
}

CRgbImage::CRgbImage(const CRgbImage& other) {
  Allocate(other.width, other.height);
  std::memcpy(pixels, other.pixels, ImageSize());
}

CRgbImage& CRgbImage::operator=(const CRgbImage& other) {
  if (this == &other) return *this;
  BYTE* old = pixels;
  Allocate(other.width, other.height);
  delete[] old;
  std::memcpy(pixels, other.pixels, ImageSize());
  return *this;
}

CRgbImage::~CRgbImage() { delete[] pixels; }

void CRgbImage::ForEachPixel(CRgbImage* image, RgbPixelCallback callback, void* user) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) callback(image, x, y, image->At(x, y), user);
}

void CRgbImage::ForEachPixelVisitor(CRgbImage* image, RgbPixelVisitor* visitor) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) visitor->Visit(image, x, y, image->At(x, y));
}

void CRgbImage::ForEachPixelInRect(CRgbImage* image, RgbPixelCallback callback, void* user, const RECT* rc) {
  int left = std::max<int>(rc->left, 0), top = std::max<int>(rc->top, 0);
  int right = std::min<int>(rc->right, image->width), bottom = std::min<int>(rc->bottom, image->height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) callback(image, x - left, y - top, image->At(x, y), user);
}

DWORD CRgbImage::SetKeyColourRgb(int red, int green, int blue) {
  g_keyColour = static_cast<DWORD>(red << 16 | green << 8 | blue);
  return g_keyColour;
}
void CRgbImage::SetKeyColour(DWORD rgb) { g_keyColour = rgb; }
DWORD CRgbImage::GetKeyColour() { return g_keyColour; }

void CRgbImage::Flip(CRgbImage* image, int flags) {
  if (flags & 2) {
    std::vector<BYTE> tmp(image->stride);
    for (int y = 0; y < image->height / 2; ++y) {
      BYTE* a = image->Row(y);
      BYTE* b = image->Row(image->height - 1 - y);
      std::memcpy(tmp.data(), a, image->stride);
      std::memcpy(a, b, image->stride);
      std::memcpy(b, tmp.data(), image->stride);
    }
  }
  if (flags & 1) {
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width / 2; ++x) {
        BYTE* a = image->At(x, y);
        BYTE* b = image->At(image->width - 1 - x, y);
        for (int i = 0; i < 3; ++i) std::swap(a[i], b[i]);
      }
  }
}

void CRgbImage::Resize(CRgbImage* image, int w, int h) {
  CRgbImage out(w, h);
  int sw = image->width, sh = image->height;
  if (sw > 0 && sh > 0) {
    for (int y = 0; y < out.height; ++y) {
      int sy = static_cast<int>(static_cast<std::int64_t>(y) * sh / out.height);
      for (int x = 0; x < out.width; ++x) {
        int sx = static_cast<int>(static_cast<std::int64_t>(x) * sw / out.width);
        std::memcpy(out.At(x, y), image->At(sx, sy), 3);
      }
    }
  }
  *image = out;
}

namespace {

void QuarterTurn(CRgbImage* image, bool counterClockwise) {
  int w = image->width, h = image->height;
  CRgbImage out(h, w);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const BYTE* s = counterClockwise ? image->At(w - 1 - y, x) : image->At(y, h - 1 - x);
      std::memcpy(out.At(x, y), s, 3);
    }
  *image = out;
}

struct FixedPoint {
  Fixed x, y;
};

// A slope dx / dy in 16.16; a level edge (dy 0) counts as slope 0 instead of dividing by zero.
Fixed Slope(FixedPoint a, FixedPoint b) {
  if (b.y == a.y) return 0;
  return static_cast<Fixed>(static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y) * 65536.0 + 0.5);
}

struct EdgeLine {
  Fixed k, b;
  Fixed At(Fixed t) const { return (k * t + b) >> 16; }
};

EdgeLine Through(FixedPoint p, Fixed k) { return {k, (p.x << 16) - k * p.y}; }

void FreeRotate(CRgbImage* image, int angle) {
  const double rad = angle * 3.1415926536 / 180.0;
  const Fixed S = static_cast<Fixed>(std::sin(rad) * 65536.0 + 0.5);
  const Fixed C = static_cast<Fixed>(std::cos(rad) * 65536.0 + 0.5);
  const Fixed W = image->width, H = image->height;
  FixedPoint p[4] = {{0, 0},
                     {(W * C) >> 16, (W * S) >> 16},
                     {(W * C + H * S) >> 16, (W * S - H * C) >> 16},
                     {(H * S) >> 16, ((-H) * C) >> 16}};
  int first = angle > 0 && angle < 90 ? 0 : angle > 90 && angle < 180 ? 1 : angle > 180 && angle < 270 ? 2 : 3;
  FixedPoint left = p[first], top = p[(first + 1) % 4], right = p[(first + 2) % 4], bottom = p[(first + 3) % 4];
  const Fixed X0 = C * left.x + S * top.y;
  const Fixed Y0 = C * top.y - S * left.x;
  const Fixed outW = right.x - left.x, outH = top.y - bottom.y;
  if (outW <= 0 || outH <= 0 || outW > 1 << 16 || outH > 1 << 16) return;
  const Fixed ox = left.x, oy = top.y;
  for (FixedPoint* q : {&left, &top, &right, &bottom}) q->x -= ox, q->y -= oy;
  const Fixed k1 = Slope(left, top), k2 = Slope(top, right);
  const EdgeLine upperLeft = Through(left, k1), lowerLeft = Through(left, k2);
  const EdgeLine upperRight = Through(right, k2), lowerRight = Through(right, k1);
  CRgbImage out(static_cast<int>(outW), static_cast<int>(outH), 0);
  const DWORD key = CRgbImage::GetKeyColour();
  for (int r = 0; r < out.height; ++r)
    for (int x = 0; x < out.width; ++x) RgbPixel::SetRgb(out.At(x, r), key);
  for (int r = 0; r < out.height; ++r) {
    const Fixed t = -r;
    Fixed a0 = t > left.y ? upperLeft.At(t) : lowerLeft.At(t);
    Fixed a1 = t > right.y ? upperRight.At(t) : lowerRight.At(t);
    a0 = std::max<Fixed>(a0, 0);
    a1 = std::min<Fixed>(a1, outW);
    for (Fixed A = a0; A < a1; ++A) {
      Fixed sx = (S * t + C * A + X0) >> 16;
      Fixed sy = -((C * t + Y0 - S * A) >> 16);
      sx = std::clamp<Fixed>(sx, 0, W - 1);
      sy = std::clamp<Fixed>(sy, 0, H - 1);
      std::memcpy(out.At(static_cast<int>(A), r), image->At(static_cast<int>(sx), static_cast<int>(sy)), 3);
    }
  }
  *image = out;
}

}  // namespace

void CRgbImage::Rotate(CRgbImage* image, int degrees) {
  int angle = degrees % 360;
  if (image->width <= 0 || image->height <= 0) return;
  if (angle == 0) return;
  if (angle == 180) return Flip(image, 3);
  if (angle == 90) return QuarterTurn(image, true);
  if (angle == 270) return QuarterTurn(image, false);
  FreeRotate(image, angle);
}

namespace {

// Clips the blit as the image operations do; false when the source rectangle is outside the source.
bool ClipBlit(const CRgbImage* dst, int& x, int& y, const CRgbImage* src, RECT* rc, int& w, int& h) {
  if (rc->left < 0 || rc->top < 0 || rc->right > src->width || rc->bottom > src->height) return false;
  if (x < 0) rc->left -= x, x = 0;
  if (y < 0) rc->top -= y, y = 0;
  w = std::min<int>(dst->width - x, rc->right - rc->left);
  h = std::min<int>(dst->height - y, rc->bottom - rc->top);
  return w > 0 && h > 0;
}

}  // namespace

void CRgbImage::Blit(CRgbImage* dst, int x, int y, const CRgbImage* src, RECT* rc, int flags) {
  int w = 0, h = 0;
  if (!ClipBlit(dst, x, y, src, rc, w, h)) return;
  const DWORD key = g_keyColour;
  for (int j = 0; j < h; ++j) {
    const BYTE* s = src->At(rc->left, rc->top + j);
    BYTE* d = dst->At(x, y + j);
    if (!(flags & 1)) {
      std::memcpy(d, s, 3 * static_cast<std::size_t>(w));
      continue;
    }
    for (int i = 0; i < w; ++i, s += 3, d += 3)
      if (RgbPixel::GetRgb(s) != key) std::memcpy(d, s, 3);
  }
}

void CRgbImage::BlendBlit(CRgbImage* dst, int x, int y, const CRgbImage* src, RECT* rc, const CRgbImage* mask,
                          int mx, int my) {
  if (rc->left < 0 || rc->top < 0 || rc->right > src->width || rc->bottom > src->height) return;
  if (mx < 0 || my < 0 || mask->width < mx + (rc->right - rc->left) || mask->height < my + (rc->bottom - rc->top))
    return;
  int ox = x < 0 ? -x : 0, oy = y < 0 ? -y : 0;
  int w = 0, h = 0;
  if (!ClipBlit(dst, x, y, src, rc, w, h)) return;
  mx += ox;
  my += oy;
  for (int j = 0; j < h; ++j) {
    const BYTE* s = src->At(rc->left, rc->top + j);
    const BYTE* m = mask->At(mx, my + j);
    BYTE* d = dst->At(x, y + j);
    for (int i = 0; i < w; ++i, s += 3, d += 3, m += 3) {
      int weight = m[0];
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((s[c] * weight + d[c] * (255 - weight)) / 256);
    }
  }
}

void CRgbImage::ReplaceColourRange(CRgbImage* image, DWORD low, DWORD high) {
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      BYTE* p = image->At(x, y);
      bool inside = true;
      for (int c = 0; c < 3; ++c) {
        BYTE lo = static_cast<BYTE>(low >> (8 * c)), hi = static_cast<BYTE>(high >> (8 * c));
        inside = inside && p[c] >= lo && p[c] <= hi;
      }
      if (inside) RgbPixel::SetRgb(p, g_keyColour);
    }
}

void CRgbImage::AdjustChannels(CRgbImage* image, int red, int green, int blue) {
  const int offsets[3] = {blue, green, red};
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      BYTE* p = image->At(x, y);
      for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(std::clamp(p[c] + offsets[c], 0, 255));
    }
}
