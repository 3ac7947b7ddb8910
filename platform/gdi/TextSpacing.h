// Text set at the caller's advances (ExtTextOut's dx) instead of the font's own: each character
// drawn at its own place (not a public header).
#pragma once

#include "platform/gdi/FontEngine.h"

namespace gdi {

// The x of each character from advances given a byte each; a double-byte character moves on by
// both its bytes' advances.
void ApplyAdvances(Measured& m, const INT* dx);
// Draws each character of `m` at its x with the line's cell top-left at logical (x, y), inside
// `limitLogical` when given.
void DrawSpacedLine(Canvas& c, const FontFace& f, const Measured& m, int x, int y, const RECT* limitLogical);

}  // namespace gdi
