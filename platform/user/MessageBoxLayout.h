// Where a message box puts its text and its buttons: sized to the text as the system box is.
#pragma once

#include <vector>

#include "platform/gdi/GdiTypes.h"

// How the box breaks its text: at word and character boundaries, and inside a word (a path) that
// is wider than a line.
constexpr UINT kMessageBoxTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;

struct MessageBoxLayout {
  SIZE client{};              // the box's client area
  RECT text{};                // the text, left aligned at the top
  std::vector<RECT> buttons;  // left to right, centred under the text
};

// The font of the box's text and buttons (the system's message font).
PLATFORM_API HFONT MessageBoxFont();

// The text is measured in the box's font and broken to at most about half the work area's width;
// the box grows in height for more lines, up to the work area, and keeps room between the text and
// the row of buttons. A caption wider than the text widens the box.
PLATFORM_API MessageBoxLayout LayOutMessageBox(const char* text, const char* caption, int buttonCount,
                                               const RECT& workArea);
