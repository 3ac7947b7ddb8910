// Fonts through pango and fontconfig: face mapping, metrics, measuring and rendering to masks.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Dc.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace gdi {

struct FontFace {
  LOGFONT lf{};
  std::string family;  // installed family the face name maps to
  PangoFontDescription* desc = nullptr;
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveWidth = 0, maxWidth = 0;
  // A width asked for (lfWidth) narrows or widens the glyphs by this much.
  double xScale = 1.0;
};

// The installed family for a face name (program text, GB18030).
std::string MapFaceName(const char* face);
const FontFace& FaceOf(const LOGFONT& lf);
const FontFace& FaceOfDc(const DcObj* dc);
std::recursive_mutex& TextLock();

// Positions of a line of program text: x of each character start plus the end.
struct Measured {
  std::string utf8;
  std::vector<int> gbStart;    // byte offset of each character in the program text
  std::vector<int> utf8Start;  // the same characters in utf8
  std::vector<int> x;          // pixel x of each character start; back() = width
  int Width() const { return x.empty() ? 0 : x.back(); }
};
Measured Measure(const FontFace& f, std::string_view gb);

// Coverage of rendered text; (ox, oy) is where the cell's top-left corner lies in the mask.
struct Mask {
  int w = 0, h = 0, ox = 0, oy = 0;
  std::vector<std::uint8_t> a;
};
// underline: utf8 byte range of one character to underline (the '&' prefix), or -1.
Mask RenderLine(const FontFace& f, const std::string& utf8, int underlineFrom = -1, int underlineTo = -1);
// Blends a mask in `color` with its cell corner at target (tx, ty), inside `limit` (target coordinates).
void DrawMask(Canvas& c, const Mask& m, int tx, int ty, std::uint32_t color, const RECT* limit);

}  // namespace gdi
