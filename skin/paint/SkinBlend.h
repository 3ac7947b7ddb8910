// The half-way shade between two system colours that the progress bar, the slider and the raised
// frame draw their shadow edges with.
#pragma once

#include <cmath>

#include "platform/Platform.h"

// Per channel: a + floor((b - a) / 2), so an odd difference rounds toward the darker value.
inline COLORREF SkinBlendHalf(COLORREF a, COLORREF b) {
  auto channel = [](int x, int y) { return x + static_cast<int>(std::floor((y - x) / 2.0)); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}
