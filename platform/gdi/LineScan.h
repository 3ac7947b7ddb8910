// Scan conversion of lines for pens, kept to a window (the clip, in logical coordinates): a line may
// reach far beyond the picture, and only what falls inside is walked.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/Shapes.h"

namespace gdi {

// Visits the pixels of a line from (x0, y0) towards (x1, y1) that lie inside `window`; the last point is
// left out. `step` is the pixel's place on the whole line, counted from its start (dashes run on from it).
void LinePixels(LONG x0, LONG y0, LONG x1, LONG y1, const RECT& window,
                const std::function<void(LONG x, LONG y, std::int64_t step)>& visit);
// How many pixels the whole line has.
std::int64_t LineLength(LONG x0, LONG y0, LONG x1, LONG y1);

// Adds to rows[y - top] the pixels whose centres lie within width / 2 of the segment (round ends), for
// the rows both hold and `window` lets through, cut to its columns.
void WideSegmentRows(Rows& rows, LONG top, POINT a, POINT b, int width, const RECT& window);

}  // namespace gdi
