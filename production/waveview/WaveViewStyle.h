// The look of the waveform view: its fixed colours (Windows colour values 0x00BBGGRR) and the
// shades it takes from the program's colours.
#pragma once

#include "platform/base/Types.h"

namespace waveview {

constexpr COLORREF kBackgroundBar = 0x240100;
constexpr COLORREF kGrid = 0x000F00;
constexpr COLORREF kTick = 0x0505FF;
constexpr COLORREF kEnvelopeSelectedEditing = 0xD7C337;
constexpr COLORREF kEnvelopeSelected = 0x23CD23;
constexpr COLORREF kEnvelopeOutside = 0x9B3737;
constexpr COLORREF kOutlineTop = 0xFFFFFF;
constexpr COLORREF kOutlineBottom = 0x000000;
constexpr COLORREF kTrackLine = 0x00FF00;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kCaption = 0x37FFFF;
constexpr COLORREF kRangeLine = 0x00FFFF;
constexpr COLORREF kDragLine = 0xFF00FF;
constexpr COLORREF kPlayCursor = 0x0000FF;
constexpr COLORREF kSeekCursor = 0x000000;

constexpr int kSelectionBandStyle = 7;

// The background bands: the interface colour brightened by 21, in the style of the colour scheme.
COLORREF BackgroundBandColour();
int SchemeBandStyle(int colourScheme);
// The placeholder's fill: the interface colour brightened by 51, style 21.
COLORREF PlaceholderColour();
constexpr int kPlaceholderStyle = 21;
// The selection band when the selection is not being edited: the scheme's back colour.
COLORREF SelectionBandColour();

}  // namespace waveview
