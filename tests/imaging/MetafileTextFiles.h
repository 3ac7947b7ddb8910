// Enhanced metafiles of text that is costly to draw, for the cost tests and the benchmark: many
// records of large text each turned its own way about its own point, one record of huge text
// sheared by the world transform and turned by its font, and one record of a very long line of
// glyph indices (or of the characters they stand for) turned by the world transform.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MetafileWriter.h"
#include "platform/gdi/Gdi.h"

namespace metafile_text_files {

using namespace metafile_writer;

constexpr const char16_t* kTurnedText = u"Turned text 0123";
constexpr const char16_t* kShearedText = u"Sheared huge text, turned";
constexpr const char* kFace = "Arial";
constexpr std::uint32_t kTextColour = 0x00B43C14;  // RGB(20, 60, 180)
constexpr std::uint32_t kOpaque = 2;               // ETO_OPAQUE

// A side of `pixels` on the 96 dpi reference device, in 0.01 mm.
inline int FrameOf(int pixels) {
  return (pixels * 2540 + 48) / 96;
}

// A font of `height` logical units whose line is turned by `escapement` tenths of a degree, selected.
inline void SelectFont(EmfWriter& e, int height, int escapement) {
  Fields f;
  f.U32(1).I32(height).I32(0).I32(escapement).I32(escapement).I32(400).U32(0).U32(0);
  const std::string face = kFace;
  for (std::size_t i = 0; i < 32; ++i) f.U16(i < face.size() ? static_cast<unsigned char>(face[i]) : 0u);
  e.Raw(82, f).Record(37, {1});
}

// ExtTextOutW of `text` at the logical origin, with an opaque box when `box` has an area.
inline void TextAtOrigin(EmfWriter& e, const std::u16string& text, std::uint32_t options = 0,
                         const std::vector<int>& box = {0, 0, 0, 0}) {
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(2).F32(1).F32(1).I32(0).I32(0).U32(
      static_cast<std::uint32_t>(text.size()));
  f.U32(76).U32(options).I32(box[0]).I32(box[1]).I32(box[2]).I32(box[3]).U32(0);
  for (char16_t c : text) f.U16(c);
  e.Raw(84, f.Pad4());
}

// Where each of the turned texts stands: its angle in degrees and its reference point, anywhere
// in the picture; the angles any, or only the four diagonals, where a long text's cell fills the
// least of its bounding box.
struct TurnedPlace {
  double degrees, x, y;
};
inline std::vector<TurnedPlace> TurnedPlaces(int count, int side, bool diagonal = false) {
  std::vector<TurnedPlace> places;
  std::uint32_t state = 12345;
  const auto next = [&](int below) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int i = 0; i < count; ++i) {
    const double degrees = diagonal ? 45 + 90 * next(4) : next(360);
    places.push_back({degrees, double(next(side)), double(next(side))});
  }
  return places;
}

// `text` `height` pixels high at each place on a square picture of `side` pixels, turned about it.
inline Bytes TurnedTexts(const std::vector<TurnedPlace>& places, int side, int height,
                         const std::u16string& text = kTurnedText) {
  EmfWriter e;
  SelectFont(e, -height, 0);
  e.Record(24, {kTextColour}).Record(18, {1});  // transparent
  for (const TurnedPlace& p : places) {
    const float c = static_cast<float>(std::cos(p.degrees * M_PI / 180)),
                s = static_cast<float>(std::sin(p.degrees * M_PI / 180));
    e.Raw(35,
          Fields().F32(c).F32(s).F32(-s).F32(c).F32(static_cast<float>(p.x)).F32(static_cast<float>(p.y)));
    TextAtOrigin(e, text);
  }
  return e.Handles(2).Finish(FrameOf(side), FrameOf(side));
}

// The shear of the sheared text: x' = x + y / 2, about the picture's centre.
constexpr double kShear = 0.5;

// One record of text `height` units high on a square picture of `side` pixels, sheared by the world
// transform and turned 45 degrees by its font, from the picture's centre, on an opaque box.
inline Bytes ShearedHugeText(int side, int height) {
  EmfWriter e;
  SelectFont(e, -height, 450);
  e.Record(24, {kTextColour}).Record(25, {0x00E0E0E0});
  const float half = static_cast<float>(side) / 2;
  e.Raw(35, Fields().F32(1).F32(0).F32(static_cast<float>(kShear)).F32(1).F32(half).F32(half));
  TextAtOrigin(e, kShearedText, kOpaque, {-side / 8, -side / 8, side / 8, side / 8});
  return e.Handles(2).Finish(FrameOf(side), FrameOf(side));
}

// The glyph indices of `text` in the face the layer draws kFace with, `height` pixels high.
inline std::vector<WORD> GlyphsOf(const std::string& text, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  GetGlyphIndices(dc, text.data(), static_cast<int>(text.size()), glyphs.data(), 0);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return glyphs;
}

// The long line's angle, and where it starts: a sixteenth of the picture in from its top left corner.
constexpr double kLongLineDegrees = 30;
constexpr int kLongLineCount = 30000;

// One record of `count` units of "Turned text 0123" over and over, `height` units high, as glyph
// indices or as the characters they stand for, turned down the picture by the world transform; the
// picture is a square of `side` pixels, of which the line crosses only the first few hundred units.
inline Bytes TurnedLongText(int side, int height, int count, bool glyphs) {
  const std::string unit = "Turned text 0123";
  const std::vector<WORD> ids = GlyphsOf(unit, height);
  EmfWriter e;
  SelectFont(e, -height, 0);
  e.Record(24, {kTextColour}).Record(18, {1});  // transparent
  const float c = static_cast<float>(std::cos(kLongLineDegrees * M_PI / 180)),
              s = static_cast<float>(std::sin(kLongLineDegrees * M_PI / 180));
  const float start = static_cast<float>(side) / 16;
  e.Raw(35, Fields().F32(c).F32(s).F32(-s).F32(c).F32(start).F32(start));
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(2).F32(1).F32(1).I32(0).I32(0).U32(static_cast<std::uint32_t>(count));
  f.U32(76).U32(glyphs ? 0x10u : 0u).I32(0).I32(0).I32(0).I32(0).U32(0);  // ETO_GLYPH_INDEX
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) % unit.size();
    f.U16(glyphs ? ids[k] : static_cast<unsigned char>(unit[k]));
  }
  e.Raw(84, f.Pad4());
  return e.Handles(2).Finish(FrameOf(side), FrameOf(side));
}

// A world transform of far more pixels than a float's picture has, and the font's escapement.
struct HugeTransform {
  float m11, m12, m21, m22, dx, dy;
  int escapement;
};
inline const std::vector<HugeTransform>& HugeTransforms() {
  static const std::vector<HugeTransform> transforms = {{1e25f, 1, 1, 1e25f, 50, 1e25f, 300},
                                                        {1e30f, 1, 1, -1e30f, -50, 50, 900},
                                                        {3e25f, 7e24f, 1e20f, 0, 1e25f, 1e25f, 0},
                                                        {7e24f, 0.5f, -1, 1, 50, 100, 600},
                                                        {0.5f, 3e25f, -1e25f, 0.5f, 100, 1e25f, 600}};
  return transforms;
}

// "Hello" as glyph indices at the logical origin in a font 20 units high, under the transform given,
// on a picture of 100 x 100 pixels.
inline Bytes HugeTransformText(const HugeTransform& t) {
  EmfWriter e;
  SelectFont(e, -20, t.escapement);
  e.Record(24, {kTextColour});
  e.Raw(35, Fields().F32(t.m11).F32(t.m12).F32(t.m21).F32(t.m22).F32(t.dx).F32(t.dy));
  const std::vector<WORD> glyphs = GlyphsOf("Hello", 20);
  Fields f;
  f.U32(0).U32(0).U32(0).U32(0).U32(2).F32(1).F32(1).I32(0).I32(0).U32(
      static_cast<std::uint32_t>(glyphs.size()));
  f.U32(76).U32(0x10).I32(0).I32(0).I32(0).I32(0).U32(0);  // ETO_GLYPH_INDEX
  for (const WORD g : glyphs) f.U16(g);
  e.Raw(84, f.Pad4());
  return e.Handles(2).Finish(FrameOf(100), FrameOf(100));
}

// Twenty records of "Hello" from points of their own, under a world transform of 1e25 units a pixel
// that turns them 30 degrees, or leaves them level, on a picture of 100 x 100 units, drawn transparently
// or on their opaque cells: a glyph pixel spans more than any picture, and each record's cell starts
// below and right of the picture's centre, the nearest a logical unit (25 glyph pixels) from it.
constexpr int kFarTextCount = 20;
constexpr std::uint32_t kFarCellColour = 0x00E0E0E0;
inline Bytes FarTexts(bool turned, bool opaque = false) {
  EmfWriter e;
  SelectFont(e, -20, 0);
  e.Record(24, {kTextColour}).Record(25, {kFarCellColour}).Record(18, {opaque ? 2u : 1u});
  const float c = turned ? static_cast<float>(std::cos(M_PI / 6)) : 1, s = turned ? 0.5f : 0;
  e.Raw(35, Fields().F32(1e25f * c).F32(1e25f * s).F32(-1e25f * s).F32(1e25f * c).F32(50).F32(50));
  const std::u16string text = u"Hello";
  for (int i = 0; i < kFarTextCount; ++i) {
    Fields f;
    f.U32(0).U32(0).U32(0).U32(0).U32(2).F32(1).F32(1).I32(3 * i + 1).I32(2 * i + 1);
    f.U32(static_cast<std::uint32_t>(text.size())).U32(76).U32(0).I32(0).I32(0).I32(0).I32(0).U32(0);
    for (char16_t u : text) f.U16(u);
    e.Raw(84, f.Pad4());
  }
  return e.Handles(2).Finish(FrameOf(100), FrameOf(100));
}

}  // namespace metafile_text_files
