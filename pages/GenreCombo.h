// The ID3v1 genre box: the tag reader's genre list in a combo box.
#pragma once

#include "audio/Id3v1Tag.h"
#include "platform/base/Types.h"

// Adds every genre name in list order with its index as the item data, then selects the tag's first
// genre item: 1, or 0 when adding an entry or selecting fails.
int FillGenreCombo(HWND combo, const CId3v1Tag& tag);
