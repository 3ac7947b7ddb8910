#include "voiceadjust/window/LevelStripPainter.h"

// The voice window divides by 255 in single precision.
void PaintLevelStrip(HDC dc, int width, int height, const std::uint8_t* left, const std::uint8_t* right,
                     int columns) {
  PaintLevelStrip(dc, width, height, left, right, columns, static_cast<float>(height - 2) / 255.0f);
}
