// Fonts through pango and fontconfig: face mapping, metrics, measuring and drawing lines of text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Dc.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFont PangoFont;

namespace gdi {

// Text widths and positions saturate here, so that a coordinate and a width, or two widths, still
// add up in an int however long the line.
constexpr int kMaxTextExtent = (1 << 30) - 1;
inline int ClampExtent(long long v) {
  return static_cast<int>(std::clamp<long long>(v, -kMaxTextExtent, kMaxTextExtent));
}

struct FontFace {
  LOGFONT lf{};
  std::string family;  // installed family the face name maps to
  PangoFontDescription* desc = nullptr;
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveWidth = 0, maxWidth = 0;
  // A width asked for (lfWidth) narrows or widens the glyphs by this much.
  double xScale = 1.0;
  // The font the face's own glyphs come from (no fallback), made when glyphs are asked for.
  mutable PangoFont* primary = nullptr;
};

// The installed family for a face name (program text, GB18030).
std::string MapFaceName(const char* face);
const FontFace& FaceOf(const LOGFONT& lf);
const FontFace& FaceOfDc(const DcObj* dc);
std::recursive_mutex& TextLock();

// Positions of a line of program text: x of each character start plus the end.
struct Measured {
  std::string utf8;
  // Glyph indices of the face's own font instead of characters (ExtTextOut's ETO_GLYPH_INDEX):
  // each glyph counts as a character of one byte, and utf8 stays empty.
  std::vector<std::uint16_t> glyphs;
  std::vector<int> gbStart;    // byte offset of each character in the program text
  std::vector<int> utf8Start;  // the same characters in utf8
  std::vector<int> x;          // pixel x of each character start; back() = width (saturated)
  int Width() const { return x.empty() ? 0 : x.back(); }
  bool Empty() const { return utf8.empty() && glyphs.empty(); }
};
Measured Measure(const FontFace& f, std::string_view gb);
Measured MeasureGlyphs(const FontFace& f, const std::uint16_t* glyphs, std::size_t count);
// The face's own glyph for each character of program text, `missing` where its font has none.
std::vector<std::uint16_t> GlyphIndices(const FontFace& f, std::string_view gb, std::uint16_t missing);

// A rectangle whose sides may lie beyond an int's reach: the cell of a very long line.
struct WideRect {
  long long left, top, right, bottom;
  static WideRect Of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
  WideRect Moved(long long dx, long long dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  WideRect Intersect(const WideRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  // Each side clamped to what an int holds.
  RECT Narrow() const;
};
// Paints the part of `r` (target coordinates) inside the clip with `value`.
void FillClipped(Canvas& c, const WideRect& r, std::uint32_t value);

// Draws a line in `color` with its cell's top-left corner at target (tx, ty) (between pixels where
// the line is turned). Only the characters that reach into the clip and `limit` (target coordinates)
// are rendered, in pieces of bounded width, so that a line of any length draws. underlineChar: a
// character to underline (the '&' prefix), or -1. eachAtItsX: every character drawn alone at its x
// (set at the caller's advances).
void DrawTextLine(Canvas& c, const FontFace& f, const Measured& m, double tx, double ty, std::uint32_t color,
                  const RECT* limit, int underlineChar, bool eachAtItsX = false);

}  // namespace gdi
