/*
 * Shades colours by applying one rule to each of red, green and blue and packing the results back
 * together. The clamped forms saturate at 0 or 255; the NoWrap forms leave a channel unchanged
 * when the step would take it out of range.
 */
#include "skin/paint/SkinColor.h"

namespace {

// Applies op to red, green and blue and packs the results without the top byte.
template <class Op>
COLORREF PerChannel(COLORREF colour, Op op) {
  const int r = op(static_cast<int>(colour & 0xFF));
  const int g = op(static_cast<int>((colour >> 8) & 0xFF));
  const int b = op(static_cast<int>((colour >> 16) & 0xFF));
  // For a channel and an amount in 0..255, none of the rules here leaves 0..255, so no result
  // spills into a neighbouring channel.
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

int LowByte(int n) {
  // Example: an amount of 300 counts as 44, and -1 counts as 255.
  return n & 0xFF;
}

}  // namespace

COLORREF SkinLightenColor(COLORREF colour, int n) {
  const int a = LowByte(n);
  return PerChannel(colour, [a](int c) { return c + a > 255 ? 255 : c + a; });
}

COLORREF SkinDarkenColor(COLORREF colour, int n) {
  const int a = LowByte(n);
  return PerChannel(colour, [a](int c) { return c < a ? 0 : c - a; });
}

COLORREF SkinLightenColorNoWrap(COLORREF colour, int n) {
  const int a = LowByte(n);
  return PerChannel(colour, [a](int c) { return c + a > 255 ? c : c + a; });
}

COLORREF SkinDarkenColorNoWrap(COLORREF colour, int n) {
  const int a = LowByte(n);
  return PerChannel(colour, [a](int c) { return c < a ? c : c - a; });
}

COLORREF SkinInvertColor(COLORREF colour) {
  return PerChannel(colour, [](int c) { return 255 - c; });
}
