// The band machinery behind SkinFillGradient: one rule describes how a style cuts a rectangle into
// bands, how strong each band is, and which shade of the base colour fills it.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

enum class BandAxis : std::uint8_t { Rows, Columns };
enum class BandLaw : std::uint8_t { Tent, Ramp };

// The shade amount derived from a band's intensity w.
enum class BandAmount : std::uint8_t {
  W,                // w
  InvW,             // 255 - w
  InvWTwoThirds,    // (255 - w) * 2 / 3
  WTwoThirds,       // w * 2 / 3
  InvWHalf,         // (255 - w) / 2
  WHalf,            // w / 2
  InvWThreeFifths,  // (765 - 3w) / 5
  WFourFifths,      // w * 4 / 5
};

// How a band is narrowed. Row shapes move the left and right edges; Shrink201 moves a column's top
// and bottom.
enum class BandShape : std::uint8_t {
  Full,
  Lens17,
  Lens47,
  Lean27,
  Lean37,
  Lean107,
  Pinch57,
  Hook77,
  Barrel88,
  Wedge921,
  Wedge1021,
  Wedge121,
  Shrink201,
  ButtonInset,  // the last band inset by 2, the bands ending at 1 and n - 1 by 1
  QuarterLens,  // edges half - c * N / 4 in from both sides
};

struct BandRule {
  BandAxis axis;
  int lastOffset;  // last band index = n + lastOffset, n the banded extent (H or W)
  int divisor;     // step = n / divisor, clamped to 1..limit
  int limit;
  BandLaw law;
  int low;  // intensity range
  int high;
  bool lighten;
  BandAmount amount;
  BandShape shape;
  int lengthExtra = 0;  // loop length N = n + lengthExtra (pinch and hook widths, ramp over N)
  int halfExtra = 0;    // tent half = n / 2 + halfExtra
  bool overN = false;   // half and step taken from N instead of n
};

// Shade amount for intensity w (already clamped to the rule's range).
int BandAmountOf(BandAmount amount, int w);

// Runs the rule over the rectangle.
void FillBands(HDC dc, COLORREF colour, const RECT& rc, const BandRule& rule);

// One solid rectangle through a brush made, selected, used and deleted for it; with bounds, only the
// part inside them (fills never spill out of the caller's rectangle, however small it is).
void FillSolid(HDC dc, const RECT& rc, COLORREF colour, const RECT* bounds = nullptr);

// Tent and ramp laws, with a defined value where the extent leaves nothing to divide by.
int TentIntensity(std::int64_t i, std::int64_t half);
int RampIntensity(std::int64_t i, std::int64_t n);
