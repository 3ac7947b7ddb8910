// The level strip under the effects window's tabs: the shared strip at the scale this window uses.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

// width and height as the strip is measured (height one more than the client's); columns means each.
void PaintLevelDisplay(HDC dc, int width, int height, const std::uint8_t* meanL, const std::uint8_t* meanR,
                       int columns);
