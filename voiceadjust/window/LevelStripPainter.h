// The voice window's level strip: the shared strip at the scale this window uses.
#pragma once

#include <cstdint>

#include "skin/paint/LevelStrip.h"

// width and height as the strip measures them (height = client bottom - top + 1); `columns` means
// per channel, at most the width.
void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* left, const std::uint8_t* right,
                     int columns);
