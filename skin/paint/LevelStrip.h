// The level strip both libraries' windows show: a shaded strip with a grid, each pixel column
// showing the mean level of its frames, the first channel rising above the middle line and the
// second falling below it.
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

// width and height as the strip measures them (height one more than the client's); `columns` means
// per channel, at most the width. `scale` takes a mean (0..255) to pixels; each window rounds it
// in its own way.
void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* upper, const std::uint8_t* lower,
                     int columns, float scale);
