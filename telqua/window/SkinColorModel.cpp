/*
 * Holds the colour arithmetic and choices of the skin dialog without any window code: matching
 * presets to swatches, reading and replacing one byte of a COLORREF, stepping the caption and
 * border cycles, and listing the saved values.
 */
#include "telqua/window/SkinColorModel.h"

// Stored as COLORREF values, with red in the low byte.
const COLORREF kSkinPresetColours[4] = {0x383808, 0x084808, 0x083848, 0x480808};

int SkinSwatchFor(COLORREF colour) {
  for (int i = 0; i < 4; ++i)
    if (kSkinPresetColours[i] == colour) return i;
  return kSkinOpeningSwatch;
}

int SkinChannelOf(COLORREF colour, int channel) {
  // COLORREF keeps red in bits 0..7, green in 8..15 and blue in 16..23.
  return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

COLORREF SkinColourWithChannel(COLORREF colour, int channel, int position) {
  if (channel < 0 || channel > 2) return colour;
  const int shift = 8 * channel;
  // Clears the chosen channel and the top byte, then ORs in the new value. For example, 0x383808
  // with channel 0 set to 200 gives 0x3838C8.
  return (colour & ~(0xFFu << shift) & 0xFFFFFF) | (static_cast<COLORREF>(position & 0xFF) << shift);
}

int SkinNextCaptionStyle(int style) {
  // Wraps 3 back to 0, and any negative style also restarts at 0.
  return style + 1 >= 4 || style < 0 ? 0 : style + 1;
}

int SkinNextBorderStyle(int style) {
  return style + 1 >= 7 || style < 0 ? 0 : style + 1;
}

int SkinIniColour(COLORREF colour) {
  // Reverses the byte order. For example, 0x383808 (red 0x08, green 0x38, blue 0x38) is saved as
  // 0x083838, which is 538680.
  return SkinChannelOf(colour, 0) * 65536 + SkinChannelOf(colour, 1) * 256 + SkinChannelOf(colour, 2);
}

void SkinSavedValues(int captionStyle, int borderStyle, COLORREF colour, int alpha, SkinSavedValue out[4]) {
  out[0] = {"软件界面类型", captionStyle};
  out[1] = {"软件界面边框", borderStyle};
  out[2] = {"软件界面颜色", SkinIniColour(colour)};
  out[3] = {"主窗口透明度", alpha};
}
