/*
 * Derives the waveform view's shades from the program's skin and theme colours, and maps each
 * colour scheme to a band style.
 */
#include "production/waveview/WaveViewStyle.h"

#include "program/Globals.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

namespace waveview {

COLORREF BackgroundBandColour() {
  return ColorBrighten(g_crSkinColor, 21);
}

int SchemeBandStyle(int colourScheme) {
  switch (colourScheme) {
    case 1:
      return 7;
    case 2:
      return 8;
    case 3:
      return 21;
    // Scheme 4 and any value outside 1..3 use style 22.
    default:
      return 22;
  }
}

COLORREF PlaceholderColour() {
  return ColorBrighten(g_crSkinColor, 51);
}

COLORREF SelectionBandColour() {
  return g_crThemeShade;
}

}  // namespace waveview
