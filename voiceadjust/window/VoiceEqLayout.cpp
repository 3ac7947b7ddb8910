/*
 * Turns measured screen rectangles into page-client positions for up to 31 band sliders, their
 * labels and six scale texts, and picks three colours for each band from its centre frequency.
 * ComputeEqLayout clamps the band count, chooses one row or two, works out a horizontal step and
 * start, and then places each band. ComputeEqBandColours walks the bands in order and keeps one
 * running counter per frequency group.
 */
#include "voiceadjust/window/VoiceEqLayout.h"

namespace {

RECT At(int x, int y, int w, int h) {
  return RECT{x, y, x + w, y + h};
}

COLORREF Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

}  // namespace

EqLayout ComputeEqLayout(const EqLayoutInput& in) {
  EqLayout out;
  // The count is clamped to 0..31, so -3 gives 0 bands and 40 gives 31.
  const int n = in.bands < 0 ? 0 : in.bands > EqLayout::kMaxBands ? EqLayout::kMaxBands : in.bands;
  out.bands = n;
  // Ten bands get taller, wider sliders. The measured size stays as it is, so laying out ten bands
  // again and again never grows them.
  const int w = n == 10 ? in.sliderPitch + 4 : in.sliderPitch;
  const int h = n == 10 ? in.sliderHeight + 26 : in.sliderHeight;
  const int gw = in.frame.right - in.frame.left, gh = in.frame.bottom - in.frame.top;
  const int lw = in.label.right - in.label.left, lh = in.label.bottom - in.label.top;
  // This is the frame's offset within the page; subtracting the page's screen corner turns every
  // result into page-client coordinates.
  const int gx = in.frame.left - in.page.left, gy = in.frame.top - in.page.top;

  // More than 15 bands are split into two rows: 25 bands give 13 then 12, and 31 bands give 16
  // then 15.
  const bool twoRows = n > 15;
  int perRow, margin, y0, step, x0;
  if (!twoRows) {
    perRow = n;
    margin = n == 10 ? 20 : 15;
    y0 = gy + (gh - lh - h) / 2;
    // Example: a 440-pixel frame with 10 bands has margin 20 and step (440-40)/10 = 40, and the
    // first slider starts 20+10 pixels into the frame. Zero bands get a step of 0 instead of a
    // division by zero.
    step = n > 0 ? (gw - 2 * margin) / n : 0;
    x0 = gx + margin + step / 4;
  } else {
    perRow = n == 25 ? 13 : 16;
    margin = n == 25 ? 20 : 15;
    y0 = gy + (gh - 2 * (lh + h)) / 2;
    step = (gw - 2 * margin) / perRow;
    x0 = gx + margin + step / 2;
  }
  out.perRow = perRow;
  out.secondRow = twoRows;

  out.scale[0] = At(8, y0 + 4, 20, 12);
  out.scale[1] = At(8, y0 + h / 2 - 6, 20, 12);
  out.scale[2] = At(8, y0 + h - 12, 20, 12);
  // Entries 3..5 repeat entries 0..2 one row lower, offset by lh + h.
  out.scale[3] = At(8, y0 + lh + h + 4, 20, 12);
  out.scale[4] = At(8, y0 + h / 2 + lh + h - 6, 20, 12);
  out.scale[5] = At(8, y0 + 2 * h + lh - 12, 20, 12);

  for (int i = 0; i < n; ++i) {
    const bool row1 = twoRows && i >= perRow;
    const int k = row1 ? i - perRow : i;
    const int x = x0 + k * step;
    out.band[i].slider = At(x, row1 ? y0 + lh + h : y0, w, h);
    // A label wider than its slider starts to the left of it: with lw 40 and w 20, the label
    // starts at x - 20/3 - 2 = x - 8.
    out.band[i].label = At(x - (lw - w) / 3 - 2, row1 ? y0 + 2 * h + lh - 4 : y0 + h - 4, lw, lh);
  }
  return out;
}

void ComputeEqBandColours(const float* centresHz, int bands, EqBandColours* out) {
  // Per-layout counters of the four groups, in 8-bit arithmetic.
  std::uint8_t a = 0, b = 0, c = 0, d = 0;
  for (int i = 0; i < bands; ++i) {
    const float f = centresHz[i];
    EqBandColours& o = out[i];
    // The groups split at 800, 4000 and 8000 Hz, so a band at exactly 800 Hz falls in the second
    // group.
    if (f < 800) {
      // Each band in a group shifts its shades by that group's step: the first band below 800 Hz
      // gets v = 60, the second 56 and the third 52. The subtraction wraps in 8 bits, so a counter
      // that has reached 64 gives v = 252.
      const std::uint8_t v = static_cast<std::uint8_t>(60 - a);
      a = static_cast<std::uint8_t>(a + 4);
      o = {0x20FF20, Rgb(v, 255, v), Rgb(v, v, 255)};
    } else if (f < 4000) {
      const std::uint8_t v = static_cast<std::uint8_t>(90 - b), u = static_cast<std::uint8_t>(60 - b);
      b = static_cast<std::uint8_t>(b + 10);
      o = {0xFF0000, Rgb(v, v, 255), Rgb(255, u, u)};
    } else if (f < 8000) {
      const std::uint8_t v = static_cast<std::uint8_t>(90 - c);
      c = static_cast<std::uint8_t>(c + 10);
      o = {0x0000FF, Rgb(255, v, v), Rgb(v, 255, v)};
    } else {
      const std::uint8_t v = static_cast<std::uint8_t>(225 - d), u = static_cast<std::uint8_t>(60 - d);
      d = static_cast<std::uint8_t>(d + 10);
      o = {0xFFFFFF, Rgb(v, v, v), Rgb(u, 225, 225)};
    }
  }
}
