/*
 * Keeps the shared skin colour, caption style and border style that painting reads, and
 * ResetSkinSettings restores them for a host.
 */
#include "skin/windows/SkinSettings.h"

COLORREF g_crSkinColor = kDefaultSkinColor;
int g_nCaptionStyle = 9;
int g_nBorderStyle = 0;

void ResetSkinSettings(SkinHost host) {
  g_crSkinColor = kDefaultSkinColor;
  g_nBorderStyle = 0;
  // A host not listed here keeps its current caption style.
  switch (host) {
    case SkinHost::Orvane:
      g_nCaptionStyle = 9;
      break;
    case SkinHost::Telqua:
      g_nCaptionStyle = 2;
      break;
    case SkinHost::Brevix:
      g_nCaptionStyle = 0;
      break;
  }
}
