// The picture of the level display: a shaded strip with a grid, each pixel column showing the mean
// level of its frames, the first channel growing up from the middle line and the second down.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

// width and height as the strip measures them (height = client bottom - top + 1); `columns` means
// per channel, at most the width.
void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* left, const std::uint8_t* right,
                     int columns);
