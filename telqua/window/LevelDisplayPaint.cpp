#include "telqua/window/LevelDisplayPaint.h"

#include "skin/paint/LevelStrip.h"

// The effects window scales by the single-precision reciprocal of 255.
void PaintLevelDisplay(HDC dc, int width, int height, const std::uint8_t* meanL, const std::uint8_t* meanR,
                       int columns) {
  PaintLevelStrip(dc, width, height, meanL, meanR, columns, static_cast<float>(height - 2) * (1.0f / 255.0f));
}
