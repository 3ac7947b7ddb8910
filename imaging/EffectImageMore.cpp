// Blurs, warps, free rotation, transitions and selection drawing of the effect image.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/EffectImage.h"

namespace {

constexpr double kPi = 3.1415926536;
constexpr double kHalfPi = 1.5707963268;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool TrueColour(int bits) { return bits == 24 || bits == 32; }

// Half of a side: width / 2 for odd sides, (width - 1) / 2 for even ones.
int HalfSide(int side) { return side % 2 ? side / 2 : (side - 1) / 2; }

// A memory context holding the section for drawing calls.
class DrawDc {
 public:
  explicit DrawDc(HBITMAP bmp) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bmp)) {}
  ~DrawDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  DrawDc(const DrawDc&) = delete;
  DrawDc& operator=(const DrawDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

void CEffectImage::BlurWithBorder(int a) {
  if (!HasImage() || !TrueColour(GetBitCount()) || !(a >= 2 && a < GetWidth() && a < GetHeight())) return;
  if (undo_) SaveUndo();
  const bool saved = undo_;
  undo_ = false;
  const int lo = a / 2, hi = a - 1 - a / 2;
  ExpandReplicate(lo, lo, hi, hi);
  BoxBlur(a, &m_progress);
  Crop(lo, lo, hi, hi);
  undo_ = saved;
}

void CEffectImage::MotionBlur(int a, int direction, BOOL fixed, LONG* progress) {
  if (!HasImage() || !TrueColour(GetBitCount()) || !(a > 0 && a <= GetWidth() - 2)) return;
  RunSelective([&](CDibImage& image) {
    const int bpp = image.GetBitCount() / 8, w = image.GetWidth();
    StoreProgress(progress, 0);
    for (int y = 0; y < image.GetHeight(); ++y) {
      int n = a;
      if (!fixed) n = std::rand() % a > 0 ? std::rand() % a : 1;
      if (n > 0 && (direction == 8 || direction == 16)) {
        BYTE* row = image.GetRow(y);
        // Pixel k counted from the start end of the filter's direction.
        auto at = [&](int k) { return row + (direction == 8 ? k : w - 1 - k) * bpp; };
        BYTE farEnd[4];
        std::memcpy(farEnd, at(w - 1), bpp);
        for (int c = 0; c < 3; ++c) {
          int sum = 0;
          for (int k = 0; k <= n; ++k) sum += k < w ? at(k)[c] : farEnd[c];
          at(0)[c] = static_cast<BYTE>(Clamp255(sum / (n + 1)));
          for (int i = 1; i < w - 1; ++i) {
            sum += i + n < w ? at(i + n)[c] : farEnd[c];
            sum -= at(i - 1)[c];
            at(i)[c] = static_cast<BYTE>(Clamp255(sum / (n + 1)));
          }
        }
      }
      StoreProgress(progress, y * 100 / image.GetHeight());
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::Diffuse(int a) {
  if (!HasImage() || GetBitCount() != 32) return;
  if (!(a >= 2 && a <= 100 && a < std::min(GetWidth(), GetHeight()))) return;
  if (undo_) SaveUndo();
  auto diffuse = [a](CDibImage& image) {
    const CDibImage copy(image);
    for (int i = 0; i <= image.GetHeight() - a; ++i)
      for (int j = 0; j <= image.GetWidth() - a; ++j) {
        const int r1 = std::rand(), r2 = std::rand();
        image.SetPixel(j + a / 2, i + a / 2, copy.GetPixel(j + r2 % a, i + r1 % a));
      }
  };
  if (region_ && HasSelection()) {
    CEffectImage part(FALSE);
    if (!CopyPart(&part, &selRect_)) return;
    if (part.GetWidth() > a && part.GetHeight() > a) diffuse(part);
    PasteThroughRegion(part, selRect_.left, selRect_.top);
    return;
  }
  diffuse(*this);
}

void CEffectImage::Wave(int amplitude, int periods, LONG* progress) {
  if (!HasImage() || GetBitCount() < 8) return;
  if (undo_) SaveUndo();
  const bool saved = undo_;
  undo_ = false;
  auto wave = [&](CEffectImage& image) {
    const int A = amplitude * image.GetHeight() * 95 / 10000;
    image.ShiftUp(A);
    StoreProgress(progress, 0);
    for (int x = 0; x < image.GetWidth(); ++x) {
      const double phi = x * periods * kPi / image.GetWidth() / 10;
      image.ShiftColumnDown(x, static_cast<int>((std::cos(phi) - 1) * (-(A / 2))));
      StoreProgress(progress, x * 100 / image.GetWidth());
    }
    StoreProgress(progress, 100);
  };
  if (HasSelection()) {
    CEffectImage part(FALSE);
    if (CopyPart(&part, &selRect_)) {
      wave(part);
      PasteThroughRegion(part, selRect_.left, selRect_.top);
    }
  } else {
    wave(*this);
  }
  undo_ = saved;
}

void CEffectImage::Cylinder() {
  if (!HasImage() || GetBitCount() < 16) return;
  if (undo_) SaveUndo();
  auto cylinder = [](CDibImage& image) {
    const int w = image.GetWidth();
    const int r = HalfSide(w);
    CDibImage copy;
    if (!image.StretchTo(&copy, std::max(w, static_cast<int>(r * kPi)), image.GetHeight(), nullptr)) return;
    const int r2 = HalfSide(copy.GetWidth());
    for (int s = 0; s < w; ++s) {
      const double t = r ? static_cast<double>(r - s) / r : 2.0;
      int column = 0;
      if (t >= -1.0 && t <= 1.0) column = static_cast<int>(r2 - r * std::asin(t));
      column = std::clamp(column, 0, copy.GetWidth() - 1);
      image.CopyColumn(s, copy, column);
    }
  };
  if (region_ && HasSelection()) {
    CEffectImage part(FALSE);
    if (!CopyPart(&part, &selRect_)) return;
    cylinder(part);
    PasteThroughRegion(part, selRect_.left, selRect_.top);
    return;
  }
  cylinder(*this);
}

void CEffectImage::Pinch(int strength, LONG* progress) {
  if (!HasImage() || GetBitCount() < 16) return;
  strength = std::clamp(strength, 1, 100);
  RunSelective([&](CDibImage& image) {
    const int cx = HalfSide(image.GetWidth()), cy = HalfSide(image.GetHeight());
    StoreProgress(progress, 0);
    if (cx > 0 && cy > 0) {
      const double k = (101 - strength) * kPi / 200;
      auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight(); };
      for (int i = 0; i <= cy; ++i) {
        for (int j = 0; j <= cx; ++j) {
          const double d = std::hypot(static_cast<double>(j) / cx, static_cast<double>(i) / cy);
          if (d > 1) break;
          const double g = std::sin(d * (kHalfPi - k) + k);
          const int h = static_cast<int>(j / g), l = static_cast<int>(i / g);
          if (h == j && l == i) continue;
          for (int sx : {1, -1})
            for (int sy : {1, -1}) {
              // Source points outside the image leave their destination as it is.
              if (!inside(cx + sx * h, cy + sy * l) || !inside(cx + sx * j, cy + sy * i)) continue;
              image.SetPixel(cx + sx * j, cy + sy * i, image.GetPixel(cx + sx * h, cy + sy * l));
            }
        }
        StoreProgress(progress, i * 200 / image.GetHeight());
      }
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::Resize(int width, int height, BOOL keepAspect) {
  if (!HasImage() || width == 0 || height == 0) return;
  if (keepAspect) {
    const double scale = std::min(static_cast<double>(width) / GetWidth(), static_cast<double>(height) / GetHeight());
    width = static_cast<int>(GetWidth() * scale);
    height = static_cast<int>(GetHeight() * scale);
  }
  if (width <= 0 || height <= 0) return;
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage out;
  if (!source.StretchTo(&out, width, height, nullptr)) return;
  ReplaceWith(out);
}

void CEffectImage::RotateDegrees(int angle) {
  if (!HasImage() || !(angle > 0 && angle < 90)) return;
  const double rad = angle * kPi / 180, s = std::sin(rad), c = std::cos(rad);
  const double W = GetWidth(), H = GetHeight();
  const int newW = static_cast<int>(W * c + H * s + 1), newH = static_cast<int>(W * s + H * c + 1);
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage out;
  if (!out.Create(newW, newH, source.GetBitCount())) return;
  if (source.GetBitCount() <= 8) out.CopyPaletteFrom(source);
  std::memset(out.GetBits(), 0, static_cast<std::size_t>(out.GetStride()) * out.GetHeight());
  // The source's top-left, top-right and bottom-left corners land on these points.
  const double p0x = static_cast<int>(H * s), p0y = 0;
  const double p1x = static_cast<int>(std::min(newW - 1.0, W * c + H * s)), p1y = static_cast<int>(W * s);
  const double p2x = 0, p2y = static_cast<int>(H * c);
  const double ax = (p1x - p0x) / W, ay = (p1y - p0y) / W, bx = (p2x - p0x) / H, by = (p2y - p0y) / H;
  const double det = ax * by - ay * bx;
  if (det == 0) return;
  for (int y = 0; y < newH; ++y)
    for (int x = 0; x < newW; ++x) {
      const double dx = x + 0.5 - p0x, dy = y + 0.5 - p0y;
      const double u = (dx * by - dy * bx) / det, v = (ax * dy - ay * dx) / det;
      if (u < 0 || v < 0 || u >= W || v >= H) continue;
      out.SetPixel(x, y, source.GetPixel(static_cast<int>(u), static_cast<int>(v)));
    }
  ReplaceWith(out);
}

void CEffectImage::BlindsTransition(int direction, int a, int b) {
  // A period of 0 or below has no frames.
  if (!HasImage() || a <= 0 || (direction != 0 && direction != 1)) return;
  if (direction == 1 && GetBitCount() != 24) return;
  const int d = 12 * a;
  b %= 24 * a;
  if (b < 0 || b >= d) return;
  const CDibImage copy(*this);
  std::memset(GetBits(), 0, static_cast<std::size_t>(GetStride()) * GetHeight());
  const std::size_t stride = static_cast<std::size_t>(GetStride());
  BYTE* memory = GetBits();
  const BYTE* original = copy.GetBits();
  if (direction == 0) {
    int g = std::min(GetHeight() / d, 8);
    if (g < 2) g = 1;
    const int count = GetHeight() / d < 9 ? d : GetHeight() / 8;
    const int keep = b * g / count;
    for (int band = 0; band < count; ++band)
      for (int r = band * g; r < band * g + keep && r < GetHeight(); ++r)
        std::memcpy(memory + r * stride, original + r * stride, stride);
    return;
  }
  int f = std::min(GetWidth() / d, 8);
  if (f < 2) f = 1;
  const int count = GetWidth() / d < 9 ? d : GetWidth() / 8;
  const int keep = b * f / count;
  for (int r = 0; r < GetHeight(); ++r)
    for (int band = 0; band < count; ++band)
      for (int x = band * f; x < band * f + keep && x < GetWidth(); ++x)
        std::memcpy(memory + r * stride + 3 * x, original + r * stride + 3 * x, 3);
}

void CEffectImage::RevealTransition(int type, int a, int b) {
  if (!HasImage() || GetBitCount() != 24 || a <= 0 || type < 0 || type > 5) return;
  b %= 24 * a;
  const int span = 16 * a;
  if (b < 0 || b >= span) return;
  const int w = GetWidth(), h = GetHeight();
  const std::size_t stride = static_cast<std::size_t>(GetStride());
  const CDibImage copy(*this);
  BYTE* memory = GetBits();
  const BYTE* original = copy.GetBits();
  std::memset(memory, 0, stride * h);
  auto keepPixels = [&](int memRow, int from, int to, int at) {
    from = std::max(from, 0), to = std::min(to, w);
    if (to > from) std::memcpy(memory + memRow * stride + 3 * at, original + memRow * stride + 3 * from, 3 * (to - from));
  };
  const int rowsShown = std::min(b * h / span, h);
  const int pixelsShown = std::min(b * w / span, w);
  switch (type) {
    case 0: {
      const int n = b * (w / 2) / span;
      for (int r = 0; r < h; ++r) keepPixels(r, w / 2 - n, w / 2 + n, std::max(w / 2 - n, 0));
      break;
    }
    case 1: {
      const int m = b * (h / 2) / span;
      for (int r = std::max(h / 2 - m, 0); r <= std::min(h / 2 + m - 1, h - 1); ++r) keepPixels(r, 0, w, 0);
      break;
    }
    case 2:
      for (int r = 0; r < h; ++r) keepPixels(r, 0, pixelsShown, w - pixelsShown);
      break;
    case 3:
      for (int r = 0; r < rowsShown; ++r) keepPixels(r, 0, w, 0);
      break;
    case 4:
      for (int r = 0; r < rowsShown; ++r) keepPixels(r, 0, pixelsShown, w - pixelsShown);
      break;
    default:
      for (int r = 0; r < rowsShown; ++r) keepPixels(r, 0, pixelsShown, 0);
      break;
  }
}

void CEffectImage::FillSelection(HBRUSH brush) {
  if (!HasSelection()) return;
  DrawDc dc(GetHandle());
  FillRgn(dc.dc(), region_, brush);
}

void CEffectImage::FrameSelection(HBRUSH brush) {
  if (!HasSelection()) return;
  DrawDc dc(GetHandle());
  FrameRgn(dc.dc(), region_, brush, 1, 1);
}

void CEffectImage::MoveSelection(int dx, int dy, BOOL keep) {
  if (!HasSelection()) return;
  const RECT old = selRect_;
  CDibImage moved;
  if (!CopyPart(&moved, &old)) return;
  if (!keep) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillSelection(white);
    DeleteObject(white);
  }
  OffsetSelection(dx, dy);
  PasteThroughRegion(moved, old.left + dx, old.top + dy);
}

BOOL CEffectImage::CopySelectionScaled(CDibImage* dst, int width, int height) {
  if (!dst || dst == this || !HasImage()) return 0;
  if (!HasSelection()) return StretchTo(dst, width, height, nullptr);
  CDibImage saved;
  if (!CopyPart(&saved, &selRect_)) return 0;
  HRGN outside = CreateRectRgnIndirect(&selRect_);
  CombineRgn(outside, outside, region_, RGN_XOR);
  {
    DrawDc dc(GetHandle());
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRgn(dc.dc(), outside, white);
    DeleteObject(white);
  }
  DeleteObject(outside);
  const BOOL result = StretchTo(dst, width, height, &selRect_);
  PastePart(saved, selRect_.left, selRect_.top);
  return result;
}
