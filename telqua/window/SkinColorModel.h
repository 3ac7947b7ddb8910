// The choices of the skin settings dialog: preset swatches, colour channels, the caption and border
// cycles and the values it saves into the host program's settings file.
#pragma once

#include "platform/base/Types.h"

constexpr int kSkinSwatchCount = 5;
constexpr int kSkinOpeningSwatch = 4;  // the colour the dialog had when it was last shown
extern const COLORREF kSkinPresetColours[4];

// The swatch that shows a colour: the first equal preset, else the opening swatch.
int SkinSwatchFor(COLORREF colour);
// channel 0 red, 1 green, 2 blue; the position's low byte replaces that channel.
COLORREF SkinColourWithChannel(COLORREF colour, int channel, int position);
int SkinChannelOf(COLORREF colour, int channel);
int SkinNextCaptionStyle(int style);  // 0..3
int SkinNextBorderStyle(int style);   // 0..6
// The colour as the settings file keeps it: red in the high byte.
int SkinIniColour(COLORREF colour);

constexpr LPCSTR kSkinSettingsSection = "Kuvesta音效器";
constexpr LPCSTR kSkinSettingsFile = "Quenzo.ini";

struct SkinSavedValue {
  LPCSTR key;
  int value;
};
// The four keys in the order they are written.
void SkinSavedValues(int captionStyle, int borderStyle, COLORREF colour, int alpha, SkinSavedValue out[4]);
