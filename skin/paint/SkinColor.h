// Channel arithmetic on COLORREF values (0x00BBGGRR), from which the kit derives every shade of its
// base colour. Only the low byte of an amount counts, and every result has its top byte cleared, so a
// system-colour index or palette flag in the argument never leaks into a brush.
#pragma once

#include "platform/base/Types.h"

// Each channel raised by n, clamped at 255.
COLORREF SkinLightenColor(COLORREF colour, int n);
// Each channel lowered by n, floored at 0.
COLORREF SkinDarkenColor(COLORREF colour, int n);
// Each channel raised by n unless that would pass 255; such a channel keeps its value.
COLORREF SkinLightenColorNoWrap(COLORREF colour, int n);
// Each channel lowered by n when it is at least n; a smaller channel keeps its value.
COLORREF SkinDarkenColorNoWrap(COLORREF colour, int n);
// Each channel replaced by 255 minus it.
COLORREF SkinInvertColor(COLORREF colour);

// The program's own names for the same routines.
inline COLORREF ColorBrighten(COLORREF colour, int n) {
  return SkinLightenColor(colour, n);
}
inline COLORREF ColorDarken(COLORREF colour, int n) {
  return SkinDarkenColor(colour, n);
}
inline COLORREF ColorAddNoWrap(COLORREF colour, int n) {
  return SkinLightenColorNoWrap(colour, n);
}
inline COLORREF ColorSubtractNoWrap(COLORREF colour, int n) {
  return SkinDarkenColorNoWrap(colour, n);
}
inline COLORREF ColorInvert(COLORREF colour) {
  return SkinInvertColor(colour);
}
