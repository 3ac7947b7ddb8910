// Whether the texts of a dialog's controls fit them, measured with each control's own font: statics,
// push buttons, check boxes and radio buttons, group boxes and combo boxes, each with the room its
// kind leaves for the text (a check box's square, a group box's frame corner, a combo box's button).
// And what the user sees of a text on the screen: the pixels that change when the text goes, whole
// as the text drawn free in its font, and standing out from what is drawn under them.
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

// Labels set side by side, each text centred in its label where the label's style centres it, else
// drawn from its left edge: the texts wider than their labels, and those that run into the text of a
// later label of their row (labels with the same top), measured in each label's own font.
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

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(COLORREF a, COLORREF b);

// What the user sees of a text: the pixels of its top-level window, inside `area` (screen
// coordinates), that change when `hide` takes the text away and `show` brings it back, the window
// painted afresh as the queue paints it (a window before its children, a child before the ones below
// it) before it is looked at.
struct Seen {
  RECT ink{};           // the box of the changed pixels, in screen coordinates
  int pixels = 0;       // changed pixels
  double contrast = 1;  // the contrast to what lies under them that a fifth of them reach
};
Seen SeeText(HWND window, const RECT& area, const std::function<void()>& hide, const std::function<void()>& show);

// The box of the ink of the text drawn whole in `font`, laid out by `format` in a room `width` wide.
SIZE WholeInk(HFONT font, const std::string& text, int width, UINT format);

// Why what is seen of a text is not the whole text, readable (empty when it is): its ink box
// smaller than the whole text's (`whole` 0 x 0 for a text whose cut is not judged), or too few of
// its pixels standing out from what lies under them.
std::string Unseen(const Seen& seen, SIZE whole);

// What is seen of the texts of the window's visible statics and skinned labels: the misfits (by
// control id) among them, each also off the middle where its style centres it. A static that shows
// nothing under a window covering nine tenths of it (a placeholder under its view) is passed over. Buttons and boxes are left to
// Misfits: their frames and images move with their texts.
std::vector<Misfit> SeenMisfits(HWND parent);

// What is seen of the texts of a list view's row, cell by cell (the cell's column as the id).
std::vector<Misfit> SeenRowMisfits(HWND list, int item);

}  // namespace textfits
