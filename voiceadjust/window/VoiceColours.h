// Colours of the voice tool window. Its creation sets both to the same teal; the controls of both
// pages take the skin colour then, so they always wear it, while the frame paints with whatever
// colour a later audiomix_begin gives.
#pragma once

#include "platform/base/Types.h"

constexpr COLORREF kVoiceSkinColour = 0x624C06;
// Fill of the level display and, darkened, of the equaliser's band frame.
constexpr COLORREF kVoicePanelColour = 0x624C06;
