/*
 * Chooses text colours by relative luminance and contrast ratio. It searches blends of the text
 * colour toward white and toward black in 64 integer steps.
 */
#include "skin/paint/SkinReadable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBlendSteps = 64;

double Luminance(COLORREF c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double LeastContrast(COLORREF text, std::span<const COLORREF> grounds) {
  // Starts at 21, the largest ratio possible, so an empty set of grounds always passes.
  double least = 21;
  for (COLORREF g : grounds) least = std::min(least, SkinContrast(text, g));
  return least;
}

COLORREF Blend(COLORREF from, COLORREF to, int step) {
  auto channel = [step](int a, int b) { return a + (b - a) * step / kBlendSteps; };
  return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
             channel(GetBValue(from), GetBValue(to)));
}

}  // namespace

double SkinContrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF SkinReadableOn(COLORREF text, std::span<const COLORREF> grounds) {
  text &= 0xFFFFFF;
  // Step 0 is the text colour itself. At each later step white is tried before black, so the
  // smallest blend wins, and at equal steps the lighter one wins.
  for (int step = 0; step <= kBlendSteps; ++step) {
    for (COLORREF end : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
      const COLORREF shade = Blend(text, end, step);
      if (LeastContrast(shade, grounds) >= kSkinReadableContrast) return shade;
    }
  }
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // When both stand out equally, white is chosen.
  return LeastContrast(white, grounds) >= LeastContrast(black, grounds) ? white : black;
}
