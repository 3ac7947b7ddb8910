// The program's theme colours: the fixed schemes and the colours derived from the interface tint.
#pragma once

#include "platform/base/Types.h"

struct ThemeColours {
  COLORREF face;
  COLORREF shade;
  COLORREF text;
};

// Scheme 1 to 3 or the grey scheme for any other value.
ThemeColours SchemeColours(int scheme);
// Sets g_crThemeFace, g_crThemeShade and g_crThemeText from the scheme.
void SelectColorScheme(int scheme);
// What start-up sets once the tint is read: the face is the tint, the shade the tint darkened by
// 16 and the text its inverse darkened by 34.
ThemeColours ThemeFromTint(COLORREF tint);

// ColorBrighten and ColorDarken with an amount taken from the colour's own channels.
COLORREF ColorBrightenBySum(COLORREF colour);
COLORREF ColorDarkenBySum(COLORREF colour);
