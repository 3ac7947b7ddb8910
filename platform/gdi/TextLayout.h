// Line layout of DrawText: prefixes, tabs, word breaking and ellipses.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"

namespace gdi {

struct TextLine {
  std::string text;    // program text as shown
  int underline = -1;  // byte offset of the '&'-prefixed character
};

// The lines DrawText shows for `s` in a width x height rectangle.
std::vector<TextLine> LayoutText(const FontFace& f, std::string s, int width, int height, UINT format);

}  // namespace gdi
