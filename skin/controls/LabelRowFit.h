// Labels set side by side in rows (the band labels under an equaliser's sliders), each text drawn
// from its label's left edge or centred in it: the character height at which no text runs into the
// next one.
#pragma once

#include <span>

#include "platform/Platform.h"

struct LabelInRow {
  int row;    // labels of one row are compared with each other only
  int left;   // of the label
  int width;  // of the label, which keeps its text inside it
  const char* text;
  bool centred;  // the text stands in the middle of the label, else at its left edge
};

// The largest character height from `most` down to `least` at which every text, in the labels' font
// (`font` with that height), fits its label and ends at least a pixel before the next text of its
// row starts; `least` when none does.
int FitLabelRowCharHeight(const LOGFONT& font, int most, int least, std::span<const LabelInRow> labels);
