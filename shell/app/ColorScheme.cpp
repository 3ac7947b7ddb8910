#include "shell/app/ColorScheme.h"

#include "program/Globals.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr ThemeColours kSchemes[] = {
    {0x844800, 0xD45C08, 0x20E1E1},
    {0x003E73, 0x00A8E1, 0xFFCD60},
    {0x288019, 0x40C610, 0xD7D75C},
};
constexpr ThemeColours kGreyScheme = {0x767676, 0x848484, 0xFFFFFF};

int ChannelSum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

}  // namespace

ThemeColours SchemeColours(int scheme) { return scheme >= 1 && scheme <= 3 ? kSchemes[scheme - 1] : kGreyScheme; }

void SelectColorScheme(int scheme) {
  const ThemeColours t = SchemeColours(scheme);
  g_crThemeFace = t.face;
  g_crThemeShade = t.shade;
  g_crThemeText = t.text;
}

ThemeColours ThemeFromTint(COLORREF tint) {
  return {tint & 0xFFFFFF, ColorDarken(tint, 16), ColorDarken(ColorInvert(tint), 34)};
}

COLORREF ColorBrightenBySum(COLORREF colour) { return ColorBrighten(colour, ChannelSum(colour) & 0xFF); }

COLORREF ColorDarkenBySum(COLORREF colour) { return ColorDarken(colour, ChannelSum(colour) / 6); }
