// Text set at the caller's advances (ExtTextOut's dx) instead of the font's own (not a public
// header); DrawTextLine draws such a line a character at a time.
#pragma once

#include "platform/gdi/FontEngine.h"

namespace gdi {

// The x of each character from advances given a byte each; a double-byte character moves on by
// both its bytes' advances. Sums saturate as the font's own widths do.
void ApplyAdvances(Measured& m, const INT* dx);

}  // namespace gdi
