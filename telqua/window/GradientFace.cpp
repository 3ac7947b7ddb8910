/*
 * Builds the gradient button's faces. The palette of an 8-bit picture becomes a 256-entry ramp
 * from shadow through face to highlight, and the ramp is tinted. Each pixel is then written as a
 * palette index by one of the patterns, plus random grain. PatternWriter holds the picture's bits
 * and size and the grain range, which comes from the low byte of the grain setting. The hover face
 * is a copy of the finished face, tinted towards the highlight. All randomness comes from the
 * given source, so a fixed source gives the same picture each time.
 */
#include "telqua/window/GradientFace.h"

#include <algorithm>

namespace {

// A cubic curve that is flat near zero and steep at the ends: t=64 gives 262144/128/128 = 16, and
// t=127 gives 125. Negative t gives the mirrored value, because division truncates towards zero.
int Cube(int t) {
  return (t * t * t / 128) / 128;
}

// Pixel rows of the picture are stored bottom-up, so row y counts from the bottom edge.
class PatternWriter {
 public:
  PatternWriter(CDibSection& dib, int grain, const GrainSource& random)
      : bits_(dib.GetBits()),
        stride_(static_cast<int>(dib.GetStride())),
        width_(dib.GetWidth()),
        height_(dib.GetHeight()),
        lo_(grain & 0xFF),
        hi_(255 - lo_),
        divisor_(GrainDivisor(grain)),
        random_(random) {}

  // A random value divided by the divisor falls in about 0..2*lo, so subtracting lo centres the
  // grain on zero; for example, lo 20 gives divisor 819, and 32767/819 = 40, so the grain is
  // -20..20.
  int Grain() const { return random_() / divisor_ - lo_; }
  int RawGrain() const { return random_() / divisor_; }
  BYTE& At(int x, int y) { return bits_[static_cast<size_t>(y) * stride_ + x]; }
  void Set(int x, int y, int value) { At(x, y) = static_cast<BYTE>(value); }
  // The byte cast stores the sum modulo 256.
  void Add(int x, int y, int value) { At(x, y) = static_cast<BYTE>(At(x, y) + value); }

  template <typename Base>
  void EachWithGrain(Base base) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, base(x, y) + Grain());
  }

  // TopY is -127 at the bottom row and rises to almost 128 at the top; TopX is 128 at x=0 and
  // falls towards the right edge.
  int TopY(int y) const { return (255 * y) / height_ - 127; }
  int TopX(int x) const { return (255 * (width_ - x)) / width_ - 127; }

  void Capsule();
  void Scratches(CDibSection& dib);

  BYTE* bits_;
  int stride_, width_, height_;
  int lo_, hi_, divisor_;
  const GrainSource& random_;
};

void PatternWriter::Capsule() {
  const int W = width_, H = height_;
  // First a vertical cubic shading with amplitude (64 - lo)*2; the left and right ends are then
  // overwritten by caps whose inner edge is a parabola, widest at the middle row and shrinking to
  // nothing at the top and bottom.
  EachWithGrain([&](int, int y) { return 128 + (Cube(TopY(y)) * (64 - lo_) * 2) / 128; });
  // Each cap is a sixth of the width, at most 16 pixels; a width under 6 or a height under 2
  // leaves only the shading.
  const int k = std::min(W / 6, 16);
  const int q = (H * H) / 4;
  if (k == 0 || q == 0) return;
  for (int y = 0; y < H; ++y) {
    const int dy = y - H / 2;
    const int bound = (k * dy * dy) / q - k + W / 2;
    for (int x = 0; x < W; ++x) {
      const int dx = x - W / 2;
      if (dx > bound) Set(x, y, lo_ + ((W - x) * 128) / k);
      if (bound + dx < 0) Set(x, y, hi_ - (x * 128) / k);
    }
    // Grain is added again over every pixel, so the shaded part carries two layers of grain and
    // the caps carry one.
    for (int x = 0; x < W; ++x) Add(x, y, Grain());
  }
}

void PatternWriter::Scratches(CDibSection& dib) {
  const int W = width_, H = height_;
  dib.Fill(0);
  // The steps scale a 0..32767 random value to about 0..W, 0..H and 0..min(W,H); if any step is
  // zero, only the zero fill remains.
  const int stepX = 32767 / W, stepY = 32767 / H, stepLen = 32767 / std::min(W, H);
  if (stepX == 0 || stepY == 0 || stepLen == 0) return;
  // Draws 200 diagonal strokes, each running both ways from (x0,y0) for up to half its random
  // length, in one random index 0..40 (32767/819 = 40); the shading added below lifts each stroke
  // by that index.
  for (int n = 0; n < 200; ++n) {
    const int x0 = random_() / stepX;
    const int y0 = random_() / stepY;
    const int half = (random_() / stepLen) / 2;
    const BYTE index = static_cast<BYTE>(random_() / 819);
    for (int i = 0; i < half; ++i) {
      if (x0 - i > 0 && y0 + i < H) dib.SetPixel(x0 - i, y0 + i, index);
      if (x0 + i < W && y0 - i > 0) dib.SetPixel(x0 + i, y0 - i, index);
    }
  }
  // h is half the range minus 40, which leaves room for the stroke offsets; for example, grain 20
  // gives (235-20-40)/2 = 87. The shading starts at 0 instead of lo, and RawGrain (about 0..2*lo)
  // is added uncentred.
  const int h = (hi_ - lo_ - 40) / 2;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Add(x, y, (h * (W - x)) / W + (y * h) / H + RawGrain());
}

}  // namespace

// A low byte of 0 gives 32767, so grain is 0 or 1 after the division; grain 20 gives 32767/40 =
// 819.
int GrainDivisor(int grain) {
  const int twice = 2 * (grain & 0xFF);
  return twice == 0 ? 32767 : 32767 / twice;
}

// Entries 0..127 run from the shadow to just short of the face; entries 128..255 (j = 1..128) run
// from just past the face to the highlight, so entry 255 is exactly the highlight.
void FillGradientRamp(CDibSection& dib, const SystemFaceColours& c) {
  auto channel = [](COLORREF a, COLORREF b, int shift, int t) {
    // Shifts 0, 8 and 16 read a COLORREF's red, green and blue bytes, in that order.
    const int from = static_cast<int>((a >> shift) & 0xFF), to = static_cast<int>((b >> shift) & 0xFF);
    return static_cast<BYTE>((from * (128 - t) + to * t) / 128);
  };
  auto put = [&](int index, COLORREF a, COLORREF b, int t) {
    dib.SetPaletteEntry(index, channel(a, b, 0, t), channel(a, b, 8, t), channel(a, b, 16, t));
  };
  for (int i = 0; i < 128; ++i) put(i, c.shadow, c.face, i);
  for (int j = 1; j <= 128; ++j) put(127 + j, c.face, c.highlight, j);
}

void PaintGradientPattern(CDibSection& dib, int style, int grain, const GrainSource& random) {
  // Only an 8-bit picture that has bits gets painted; any other picture is left untouched.
  if (dib.GetBits() == nullptr || dib.GetBitCount() != 8) return;
  PatternWriter w(dib, grain, random);
  const int W = w.width_, H = w.height_, lo = w.lo_, hi = w.hi_;
  switch (style) {
    case 1: {
      const int h = (hi - lo) / 2;
      // Diagonal: lo + h at the left edge plus up to h towards the top, so the top-left is near hi
      // and the bottom-right near lo.
      w.EachWithGrain([&](int x, int y) { return lo + (h * (W - x)) / W + (y * h) / H; });
      return;
    }
    case 2:
      // Rises from lo at the bottom row to almost hi at the top.
      w.EachWithGrain([&](int, int y) { return lo + (y * (hi - lo)) / H; });
      return;
    case 3:
      // Falls from almost hi at the left edge to just above lo at the right.
      w.EachWithGrain([&](int x, int) { return lo + ((hi - lo) * (W - x)) / W; });
      return;
    case 4:
      // For lo 20, the top row gives 128 + 125*108/128 = 233 and the bottom row gives 128 - 105 =
      // 23.
      w.EachWithGrain([&](int, int y) { return 128 + (Cube(w.TopY(y)) * (128 - lo)) / 128; });
      return;
    case 5:
      w.EachWithGrain([&](int x, int) { return 128 + (Cube(w.TopX(x)) * (128 - lo)) / 128; });
      return;
    case 6:
      w.EachWithGrain([&](int x, int y) {
        // The two cubes add, so corners could reach twice the amplitude; the clamp keeps the value
        // within lo..hi before grain is added.
        const int v = 128 + ((Cube(w.TopX(x)) + Cube(w.TopY(y))) * (128 - lo)) / 128;
        return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
      });
      return;
    case 7:
      w.Capsule();
      return;
    case 8:
      w.Scratches(dib);
      return;
    default:
      // Any style outside 1..8, including 0, gives a flat mid-ramp 128 plus grain.
      w.EachWithGrain([](int, int) { return 128; });
      return;
  }
}

bool BuildGradientFaces(CDibSection& face, CDibSection& hover, int width, int height,
                        const GradientFaceStyle& style, const SystemFaceColours& colours,
                        const GrainSource& random) {
  // If the picture cannot be made, the hover face is freed too and false is returned.
  if (face.Create(width, height, 8) == nullptr) {
    hover.Free();
    return false;
  }
  FillGradientRamp(face, colours);
  // The tint percentages use only their low byte.
  face.Tint(style.tintColour, style.faceTint & 0xFF);
  PaintGradientPattern(face, style.style, style.grain, random);
  // The hover face copies the finished pattern and differs only by its extra tint towards the
  // highlight.
  hover.CopyFrom(face);
  hover.Tint(colours.highlight, style.hoverTint & 0xFF);
  return hover.GetBits() != nullptr;
}
