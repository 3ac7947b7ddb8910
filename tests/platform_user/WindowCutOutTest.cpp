// The pixels a shaped window hands the display, frame after frame: whatever was kept from the
// frame before, each frame is what its own shape and pixels give.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/WindowCutOut.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr std::uint32_t kFill = 0xFF3A6EA5;
constexpr COLORREF kKey = RGB(0, 0xFE, 0);
constexpr std::uint32_t kKeyPixel = 0xFF00FE00;

struct Frame {
  const char* what;
  int w, h;
  int region;  // 0 none, 1 ellipse, 2 two bars
  bool keyed;
  int seed;  // the pixels; every seventh is the key colour
};

HRGN MakeRegion(int kind, int w, int h) {
  if (kind == 1) return CreateEllipticRgn(0, 0, w, h);
  HRGN a = CreateRectRgn(0, 0, w, h / 3), b = CreateRectRgn(0, h / 2, w / 2, h);
  CombineRgn(a, a, b, RGN_OR);
  DeleteObject(b);
  return a;
}

void Paint(GdiSurface* s, int seed) {
  for (int y = 0; y < s->height; ++y) {
    for (int x = 0; x < s->width; ++x) {
      const int n = x * 31 + y * 17 + seed;
      s->Row(y)[x] = n % 7 == 0 ? kKeyPixel : 0xFF000000u | static_cast<std::uint32_t>(n * 2654435761u >> 8);
    }
  }
}

// Frames in the order a window could go through them; each must come out as if it were the first.
const Frame kFrames[] = {
    {"ellipse", 40, 30, 1, false, 1},
    {"ellipse, new pixels", 40, 30, 1, false, 2},
    {"bars, same size", 40, 30, 2, false, 3},
    {"bars, wider", 52, 30, 2, false, 4},
    {"bars, taller", 52, 41, 2, false, 5},
    {"bars and key", 52, 41, 2, true, 6},
    {"bars and key, new pixels", 52, 41, 2, true, 7},
    {"bars, the key gone", 52, 41, 2, false, 7},
    {"bars and key once more", 52, 41, 2, true, 7},
    {"key only", 52, 41, 0, true, 8},
    {"key only, new pixels", 52, 41, 0, true, 9},
    {"ellipse again", 52, 41, 1, false, 10},
    {"ellipse, new pixels again", 52, 41, 1, false, 11},
};

TEST(WindowCutOut, EveryFrameCutsByItsOwnShapeAndPixels) {
  WindowCutOut cutOut;
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(f.what);
    GdiSurface* s = GdiCreateSurface(f.w, f.h);
    Paint(s, f.seed);
    WindowShape shape;
    if (f.region != 0) {
      shape.rgn = MakeRegion(f.region, f.w, f.h);
      shape.shaped = true;
    }
    if (f.keyed) {
      shape.key = kKey;
      shape.flags = LWA_COLORKEY;
    }
    std::vector<std::uint8_t> alpha;
    WindowShapeAlpha(shape, s, 0, 0, f.w, f.h, false, &alpha);

    const std::uint32_t* cut = cutOut.Cut(shape, s, kFill);
    ASSERT_EQ(cutOut.Open().size(), alpha.size());
    int wrong = 0, kept = 0;
    for (int y = 0; y < f.h; ++y) {
      for (int x = 0; x < f.w; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(f.w) + static_cast<std::size_t>(x);
        const bool open = alpha[i] != 0;
        kept += open ? 1 : 0;
        if (cut[i] != (open ? s->Row(y)[x] : kFill) || cutOut.Open()[i] != (open ? 1 : 0)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    // The shape cuts something and keeps something, or the case shows nothing.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, f.w * f.h);
    GdiDestroySurface(s);
  }
}

}  // namespace
