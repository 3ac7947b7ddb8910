// What the scan converters did on this thread: the rows they went through, the pixels they looked at or
// handed on to be painted, and the bounds of all of those (logical coordinates); the polygon edges they
// set up, the clip rectangles drawing calls searched to place their spans, and the pixels flood fills
// read to find their area; and the glyph advances measuring text took from the font. Tests read it to see
// that a fill or a stroke keeps to the clip however far its shape reaches and costs what it shows; it costs
// a few operations per row and per span.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gdi {

struct RasterWork {
  std::uint64_t rows = 0;
  std::uint64_t pixels = 0;
  std::uint64_t edges = 0;
  std::uint64_t clipLooks = 0;
  std::uint64_t looked = 0;
  std::uint64_t glyphs = 0;
  // Rows [top, bottom) and columns [left, right) met; empty while nothing was.
  std::int64_t top = std::numeric_limits<std::int64_t>::max(), bottom = std::numeric_limits<std::int64_t>::min();
  std::int64_t left = std::numeric_limits<std::int64_t>::max(), right = std::numeric_limits<std::int64_t>::min();

  void Row(std::int64_t y) {
    ++rows;
    Meet(y);
  }
  // Pixels [x0, x1) of row y.
  void Pixels(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    if (x1 <= x0) return;
    pixels += static_cast<std::uint64_t>(x1 - x0);
    Meet(y);
    left = std::min(left, x0);
    right = std::max(right, x1);
  }

 private:
  void Meet(std::int64_t y) {
    top = std::min(top, y);
    bottom = std::max(bottom, y + 1);
  }
};

// This thread's account; a test sets it back to RasterWork{} before it draws.
RasterWork& ThreadRasterWork();

}  // namespace gdi
