// Skin settings that every frame of one deliverable shares and reads at each paint. Orvane, Telqua
// and Brevix each link their own copy of the kit, so each has its own values.
#pragma once

#include "platform/base/Types.h"

// Base colour of caption, borders and buttons (COLORREF).
extern COLORREF g_crSkinColor;
// Caption look and caption-button styles.
extern int g_nCaptionStyle;
// Border look, 0 to 6.
extern int g_nBorderStyle;

constexpr COLORREF kDefaultSkinColor = 0xAC6A10;

// The values a deliverable starts with: the caption style of its skin profile, border style 0 and
// the default colour.
void ResetSkinSettings();
