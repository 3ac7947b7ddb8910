/*
 * Holds the shared skin values; a reset takes its caption style from whatever profile is set at
 * that moment.
 */
#include "skin/paint/SkinSettings.h"

#include "skin/paint/SkinProfile.h"

COLORREF g_crSkinColor = kDefaultSkinColor;
int g_nCaptionStyle = 9;
int g_nBorderStyle = 0;

void ResetSkinSettings() {
  g_crSkinColor = kDefaultSkinColor;
  g_nBorderStyle = 0;
  g_nCaptionStyle = GetSkinProfile().captionStyle;
}
