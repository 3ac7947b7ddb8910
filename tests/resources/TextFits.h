// Whether the texts of a dialog's controls fit them, measured with each control's own font: statics,
// push buttons, check boxes and radio buttons, group boxes and combo boxes, each with the room its
// kind leaves for the text (a check box's square, a group box's frame corner, a combo box's button).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace textfits {

struct Misfit {
  int id = 0;
  std::string text;  // UTF-8
  std::string why;
};

// The misfits among the dialog's direct children.
std::vector<Misfit> Misfits(HWND dialog);

// Labels set side by side, each text drawn from its label's left edge: the texts that run into the
// next label of their row (labels with the same top), measured in each label's own font.
std::vector<Misfit> RunTogether(const std::vector<HWND>& labels);

// Each item of a closed combo box, chosen in turn by `choose`, shows its text (the pixels near the
// colour `text`) whole in the box's field: short of the edge where the field would cut it.
void ExpectEachItemWhole(HWND combo, COLORREF text, const std::function<void(int item)>& choose);

// The room and the DrawText format the control gives its text; false for a control whose text
// is not drawn as text (images, owner drawing, other classes).
bool TextRoom(HWND control, RECT* room, UINT* format);

// Width of the text's widest line and whether any of its ink falls outside the room, drawn with
// the font as the control draws it.
struct Measure {
  int widest = 0;
  bool cut = false;
};
Measure MeasureIn(HFONT font, const std::string& text, const RECT& room, UINT format);

}  // namespace textfits
