// Text records as their writers drew them: under a world transform that stretches one axis or
// mirrors, from the current position when the alignment says so, and a region object selected as
// the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MetafileCases.h"
#include "MetafileTextFiles.h"

namespace {

using namespace metafile_cases;

// Pictures of 150 x 60 pixels, in 0.01 mm.
constexpr int kTextFrame150 = 3969, kTextFrame60 = 1588;

// A red Arial of `height` (20 pixels: "HHHH" is about 50 x 14 pixels of ink), drawn transparently;
// underlined or struck out as the flags say.
EmfWriter& RedFont(EmfWriter& e, int height, std::uint32_t flags = 0) {
  Font(e, 1, height, u"Arial", flags);
  return e.Record(24, {kRed}).Record(18, {TRANSPARENT});
}

Fields Xform(float m11, float m12, float m21, float m22, float dx, float dy) {
  return Fields().F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy);
}

// `text` at the logical origin under the world transform given.
Bytes WorldText(const Fields& world, const std::u16string& text) {
  EmfWriter e;
  RedFont(e, -20).Raw(35, world);
  TextW(e, 0, 0, text);
  return e.Finish(kTextFrame150, kTextFrame60);
}

// --- the current position ---

// "AB" then "CD", each at (0, 0) but from the current position (10, 10).
Bytes WmfTextFromCurrent(bool extended) {
  WmfWriter w = WmfTextSetup(-20, 0);
  w.Record(0x0214, {10, 10}).Record(0x012E, {TA_UPDATECP});
  for (const char* text : {"AB", "CD"}) {
    if (extended) {
      w.Raw(0x0A32, Fields().U16(0).U16(0).U16(2).U16(0).Raw({BYTE(text[0]), BYTE(text[1])}).Get());
    } else {
      w.Raw(0x0521, Fields().U16(2).Raw({BYTE(text[0]), BYTE(text[1])}).U16(0).U16(0).Get());
    }
  }
  return w.Finish(false);
}

// "AB" then "CD" from the current position (x, 10), aligned as given; turned, the logical origin
// is at (50, 10) and logical x runs down the picture.
Bytes EmfTextFromCurrent(UINT align, int x, bool turned) {
  EmfWriter e;
  RedFont(e, -20);
  if (turned) e.Raw(35, Xform(0, 1, -1, 0, 50, 10));
  e.Record(27, {static_cast<std::uint32_t>(x), turned ? 0u : 10u}).Record(22, {align});
  TextW(e, 0, 0, u"AB");
  TextW(e, 0, 0, u"CD");
  return e.Finish(kFrame100, turned ? kFrame100 : kFrame50);
}

// --- glyph indices ---

// The glyph indices of `text` in the face Arial resolves to: the face the writer drew with.
std::vector<WORD> GlyphsOf(const std::string& text) {
  return metafile_text_files::GlyphsOf(text, 20);
}

enum class GlyphRecord { kCharacters, kExtTextOut, kSmallTextOut, kSmallTextOutBytes };

// The LOGFONT's underline and strike-out bytes.
constexpr std::uint32_t kUnderline = 1u << 8, kStrikeOut = 1u << 16;

// "Hello" at (10, 10) as characters or as glyph indices in the record given, level or turned a
// quarter about (50, 10), in a font that draws the lines the flags name.
Bytes HelloText(GlyphRecord record, bool turned, std::uint32_t lines = 0) {
  EmfWriter e;
  RedFont(e, -20, lines);
  if (turned) e.Raw(35, Xform(0, 1, -1, 0, 60, 0));
  const std::string text = "Hello";
  if (record == GlyphRecord::kCharacters) {
    TextW(e, 10, 10, u"Hello");
    return e.Finish(kFrame100, kFrame100);
  }
  const std::vector<WORD> glyphs = GlyphsOf(text);
  Fields f;
  if (record == GlyphRecord::kExtTextOut) {
    f.U32(0).U32(0).U32(0).U32(0).U32(1).F32(0).F32(0).I32(10).I32(10).U32(5).U32(76).U32(ETO_GLYPH_INDEX);
    f.U32(0).U32(0).U32(0).U32(0).U32(0);
    for (WORD g : glyphs) f.U16(g);
    return e.Raw(84, f.Pad4()).Finish(kFrame100, kFrame100);
  }
  // The small record without a clip, its indices 16 bits each or, with small characters, bytes.
  const bool bytes = record == GlyphRecord::kSmallTextOutBytes;
  f.I32(10).I32(10).U32(5).U32(0x100 | ETO_GLYPH_INDEX | (bytes ? 0x200 : 0)).U32(1).F32(0).F32(0);
  for (WORD g : glyphs) bytes ? f.Raw({static_cast<std::uint8_t>(g)}) : f.U16(g);
  return e.Raw(108, f.Pad4()).Finish(kFrame100, kFrame100);
}

// --- a region as an object ---

// A red fill over the whole picture after a region object is selected.
Bytes WmfRegionSelected() {
  WmfWriter w = Wmf100();
  Fields region;
  w.Raw(0x06FF, WmfRegion(region, 20, 50, {{20, 50}}).Get());  // 0: 30 px square
  WmfBrush(w, kRed, 1);
  WmfPen(w, PS_NULL, 0, 0, 2);
  w.Record(0x012D, {0});
  w.Record(0x041B, {100, 100, 0, 0});
  return w.Finish(false);
}

Bytes EmfTurnedText(int escapement, UINT align, double degrees = 0, bool opaque = false);
Bytes WmfTurnedText(int escapement, UINT align);
Bytes PageStretchedText(std::uint32_t record, std::uint32_t mode);

// clang-format off
const std::vector<Case>& TextCases() {
  static const std::vector<Case> cases = {
      // Level "HHHH" stands at (12..60, 13..27); stretched across it reaches x = 110, as high as before.
      {"text stretched across by the world transform", "text-wide",
       [] { return WorldText(Xform(2, 0, 0, 1, 10, 10), u"HHHH"); }, {},
       {{{100, 8, 118, 30}, kRed, true}, {{0, 0, 12, 60}, kRed, false}, {{0, 31, 150, 60}, kRed, false},
        {{118, 0, 150, 60}, kRed, false}}},
      // Stretched down it reaches y = 39 as narrow as before.
      {"text stretched down by the world transform", "text-tall",
       [] { return WorldText(Xform(1, 0, 0, 2, 10, 5), u"HHHH"); }, {},
       {{{10, 33, 62, 42}, kRed, true}, {{64, 0, 150, 60}, kRed, false}, {{0, 44, 150, 60}, kRed, false}}},
      // Mirrored it runs left from x = 140.
      {"text mirrored by the world transform", "text-mirrored",
       [] { return WorldText(Xform(-1, 0, 0, 1, 140, 10), u"HHHH"); }, {},
       {{{88, 8, 100, 30}, kRed, true}, {{130, 8, 140, 30}, kRed, true}, {{141, 0, 150, 60}, kRed, false},
        {{0, 0, 86, 60}, kRed, false}}},
      // A mirrored "L" has its stem on the right: its upper half holds ink only there.
      {"a letter mirrored by the world transform", "text-mirrored-l",
       [] { return WorldText(Xform(-1, 0, 0, 1, 60, 10), u"L"); }, {},
       {{{54, 12, 60, 20}, kRed, true}, {{40, 12, 53, 20}, kRed, false}, {{61, 0, 150, 60}, kRed, false}}},
      // Upside down an "L" has its foot at the top, and below it ink only in its stem.
      {"a letter upside down by the world transform", "text-upside-down",
       [] { return WorldText(Xform(1, 0, 0, -1, 10, 50), u"L"); }, {},
       {{{12, 32, 24, 36}, kRed, true}, {{14, 39, 30, 49}, kRed, false}, {{0, 51, 150, 60}, kRed, false},
        {{0, 0, 150, 30}, kRed, false}}},
      {"text from the current position in a Windows metafile", "text-current-wmf",
       [] { return WmfTextFromCurrent(false); }, {},
       {{{10, 8, 34, 32}, kRed, true}, {{40, 8, 62, 32}, kRed, true}, {{0, 0, 8, 50}, kRed, false}}},
      {"ExtTextOut from the current position in a Windows metafile", "exttext-current-wmf",
       [] { return WmfTextFromCurrent(true); }, {},
       {{{10, 8, 34, 32}, kRed, true}, {{40, 8, 62, 32}, kRed, true}, {{0, 0, 8, 50}, kRed, false}}},
      {"text from the current position", "text-current",
       [] { return EmfTextFromCurrent(TA_UPDATECP, 10, false); }, {},
       {{{10, 8, 34, 32}, kRed, true}, {{40, 8, 62, 32}, kRed, true}, {{0, 0, 8, 50}, kRed, false}}},
      // Right-aligned, each text ends at the current position and leaves it at its start.
      {"right-aligned text from the current position", "text-current-right",
       [] { return EmfTextFromCurrent(TA_UPDATECP | TA_RIGHT, 90, false); }, {},
       {{{66, 8, 90, 32}, kRed, true}, {{36, 8, 60, 32}, kRed, true}, {{92, 0, 100, 50}, kRed, false}}},
      {"turned text from the current position", "text-current-turned",
       [] { return EmfTextFromCurrent(TA_UPDATECP, 0, true); }, {},
       {{{28, 10, 50, 34}, kRed, true}, {{28, 40, 50, 62}, kRed, true}, {{0, 66, 100, 100}, kRed, false}}},
      // "Hello" ("Ifmmp" were the indices read as characters): two stems of the "H" at the start.
      {"glyph indices", "text-glyphs", [] { return HelloText(GlyphRecord::kExtTextOut, false); }, {},
       {{{10, 10, 70, 40}, kRed, true}}},
      {"glyph indices turned", "text-glyphs-turned", [] { return HelloText(GlyphRecord::kExtTextOut, true); }, {},
       {{{20, 10, 50, 70}, kRed, true}}},
      {"glyph indices in the small record", "small-text-glyphs",
       [] { return HelloText(GlyphRecord::kSmallTextOut, false); }, {}, {{{10, 10, 70, 40}, kRed, true}}},
      {"glyph indices of a byte in the small record", "small-text-glyph-bytes",
       [] { return HelloText(GlyphRecord::kSmallTextOutBytes, false); }, {}, {{{10, 10, 70, 40}, kRed, true}}},
      // The cost tests' pictures, small.
      {"huge text sheared and turned", "text-huge-sheared", [] { return metafile_text_files::ShearedHugeText(100, 60); },
       {{45, 47, RGB(224, 224, 224)}}, {{{50, 0, 100, 100}, RGB(20, 60, 180), true}}},
      {"texts turned every way", "texts-turned",
       [] { return metafile_text_files::TurnedTexts(metafile_text_files::TurnedPlaces(4, 100), 100, 24); }, {},
       {{{0, 0, 100, 100}, RGB(20, 60, 180), true}}},
      // "HHHg" turned a quarter by its font about its baseline's start at (120, 80): the line runs up
      // from there, the glyphs' tops to the left, the descender of the "g" to the right; its opaque cell
      // turns with it.
      {"text turned by its font about its baseline", "text-escapement-baseline",
       [] { return EmfTurnedText(900, TA_BASELINE); }, {},
       {{{106, 31, 120, 79}, kRed, true}, {{126, 0, 240, 160}, kRed, false}, {{0, 81, 240, 160}, kRed, false},
        {{0, 0, 240, 28}, kRed, false}}},
      {"text turned by its font about its baseline in a Windows metafile", "text-escapement-baseline-wmf",
       [] { return WmfTurnedText(900, TA_BASELINE); }, {},
       {{{106, 31, 120, 79}, kRed, true}, {{126, 0, 240, 160}, kRed, false}, {{0, 81, 240, 160}, kRed, false},
        {{0, 0, 240, 28}, kRed, false}}},
      {"text turned by its font on its opaque cell", "text-escapement-opaque",
       [] { return EmfTurnedText(900, TA_BASELINE, 0, true); },
       {{104, 40, kBlue}, {104, 70, kBlue}, {150, 70, kBack}, {100, 50, kBack}}, {{{106, 31, 120, 79}, kRed, true}}},
      // Ending at (120, 80), turned 45 degrees: the line lies below and left of its end.
      {"right-aligned text turned by its font", "text-escapement-right",
       [] { return EmfTurnedText(450, TA_RIGHT | TA_BASELINE); }, {},
       {{{80, 80, 118, 124}, kRed, true}, {{0, 0, 240, 70}, kRed, false}, {{124, 0, 240, 160}, kRed, false}}},
      // Advanced "HHHH" from (10, 10) under a page scale of two across, one down: twice as wide.
      {"advanced text under an uneven page scale", "text-advanced-stretched",
       [] { return PageStretchedText(84, GM_ADVANCED); }, {},
       {{{95, 8, 125, 35}, kRed, true}, {{130, 0, 150, 60}, kRed, false}, {{0, 35, 150, 60}, kRed, false}}},
      // Glyphs turned by their font under a transform that sends them light-years away: drawn or not,
      // they cost a small picture's worth (the fixture is a seed of the fuzz target).
      {"glyph indices under a transform of 1e25", "text-glyphs-huge-transform",
       [] { return metafile_text_files::HugeTransformText(metafile_text_files::HugeTransforms()[0]); }, {}},
      {"a region selected as an object in a Windows metafile", "region-selected-wmf", WmfRegionSelected,
       {{35, 35, kRed}, {10, 10, kBack}, {60, 35, kBack}, {35, 60, kBack}}},
  };
  return cases;
}
// clang-format on

TEST(MetafileTextRecordsTest, TextStandsAsItsWriterDrewIt) {
  for (const Case& c : TextCases()) PlayCase(c);
}

TEST(MetafileTextRecordsTest, GlyphIndicesDrawAsTheCharactersTheyStandFor) {
  const std::vector<WORD> glyphs = GlyphsOf("Hello");
  ASSERT_EQ(glyphs.size(), 5u);
  EXPECT_NE(glyphs[0], 'H') << "indices, not characters";
  for (const std::uint32_t lines : {0u, kUnderline, kStrikeOut, kUnderline | kStrikeOut})
    for (const bool turned : {false, true}) {
      const std::vector<COLORREF> chars = Played(HelloText(GlyphRecord::kCharacters, turned, lines));
      ASSERT_NE(std::count(chars.begin(), chars.end(), kRed), 0) << "the characters drew";
      if (lines != 0) {
        ASSERT_NE(chars, Played(HelloText(GlyphRecord::kCharacters, turned))) << "the font's lines drew";
      }
      for (const GlyphRecord record :
           {GlyphRecord::kExtTextOut, GlyphRecord::kSmallTextOut, GlyphRecord::kSmallTextOutBytes}) {
        SCOPED_TRACE(testing::Message() << "record " << static_cast<int>(record) << (turned ? ", turned" : "")
                                        << ", lines " << lines);
        const std::vector<COLORREF> drawn = Played(HelloText(record, turned, lines));
        ASSERT_EQ(drawn.size(), chars.size());
        std::size_t unlike = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) unlike += drawn[i] != chars[i];
        EXPECT_EQ(unlike, 0u) << "pixels unlike the characters'";
      }
    }
}

// --- text turned about its reference point ---

// Pictures of 240 x 160 pixels; the texts' reference point is in the middle.
constexpr int kTurnWidth = 240, kTurnHeight = 160, kRefX = 120, kRefY = 80;
const std::u16string kTurnText = u"HHHg";

// The box of the pixels at least a quarter red in a picture of `width` x `height` played onto black:
// where its ink lies.
RECT InkBox(const Bytes& bytes, int width = kTurnWidth, int height = kTurnHeight) {
  const std::vector<COLORREF> pixels = Played(bytes);
  RECT box{width, height, 0, 0};
  if (pixels.size() != static_cast<std::size_t>(width * height)) return box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (GetRValue(pixels[static_cast<std::size_t>(y * width + x)]) < 64) continue;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
             std::max<LONG>(box.bottom, y + 1)};
    }
  return box;
}

testing::AssertionResult Near(const RECT& got, const RECT& want) {
  constexpr int kSlack = 2;
  if (got.right > got.left && std::abs(got.left - want.left) <= kSlack &&
      std::abs(got.top - want.top) <= kSlack && std::abs(got.right - want.right) <= kSlack &&
      std::abs(got.bottom - want.bottom) <= kSlack)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "ink at " << got.left << "," << got.top << " - " << got.right << ","
                                     << got.bottom << ", want " << want.left << "," << want.top << " - "
                                     << want.right << "," << want.bottom;
}

// "HHHg" in a red Arial 20 high turned by its escapement (tenths of a degree), aligned as given at the
// reference point; the world transform turns it `degrees` more, counterclockwise on the picture, about
// that point (logical (0, 0) is the reference point then).
// On an opaque blue background when `opaque`.
Bytes EmfTurnedText(int escapement, UINT align, double degrees, bool opaque) {
  EmfWriter e;
  metafile_text_files::SelectFont(e, -20, escapement);
  e.Record(24, {kRed}).Record(22, {align});
  e.Record(18, {opaque ? 2u : TRANSPARENT}).Record(25, {kBlue});
  if (degrees == 0) {
    TextW(e, kRefX, kRefY, kTurnText);
  } else {
    const float c = static_cast<float>(std::cos(degrees * M_PI / 180)),
                s = static_cast<float>(std::sin(degrees * M_PI / 180));
    e.Raw(35, Xform(c, -s, s, c, kRefX, kRefY));
    TextW(e, 0, 0, kTurnText);
  }
  return e.Finish(metafile_text_files::FrameOf(kTurnWidth), metafile_text_files::FrameOf(kTurnHeight));
}

Bytes WmfTurnedText(int escapement, UINT align) {
  WmfWriter w;
  w.Record(0x020B, {0, 0}).Record(0x020C, {kTurnHeight, kTurnWidth});
  w.Record(0x0209, {0x00FF, 0}).Record(0x0102, {TRANSPARENT}).Record(0x012E, {static_cast<int>(align)});
  WmfArial(w, -20, 0, escapement);
  w.Raw(0x0521, Fields().U16(4).Raw({'H', 'H', 'H', 'g'}).U16(kRefY).U16(kRefX).Get());
  return w.Finish(false);
}

// Every alignment but left and top places the line's cell about the reference point and turns it there,
// as the world transform turns a level line about it.
TEST(MetafileTextRecordsTest, EscapementTurnsTheAlignedLineAboutItsReferencePoint) {
  const UINT aligns[] = {TA_LEFT | TA_TOP,
                         TA_BASELINE,
                         TA_BOTTOM,
                         TA_RIGHT | TA_TOP,
                         TA_RIGHT | TA_BASELINE,
                         TA_CENTER | TA_BOTTOM,
                         TA_CENTER | TA_BASELINE};
  for (const UINT align : aligns) {
    for (const int escapement : {900, 450}) {
      SCOPED_TRACE(testing::Message() << "alignment " << align << ", escapement " << escapement);
      const RECT twin = InkBox(EmfTurnedText(0, align, escapement / 10.0));
      EXPECT_TRUE(Near(InkBox(EmfTurnedText(escapement, align)), twin)) << "enhanced";
      EXPECT_TRUE(Near(InkBox(WmfTurnedText(escapement, align)), twin)) << "Windows";
    }
    // The world transform turning back what the escapement turns leaves the line level.
    const RECT level = InkBox(EmfTurnedText(0, align));
    for (const int escapement : {300, 30}) {
      SCOPED_TRACE(testing::Message() << "alignment " << align << ", " << escapement << " turned back");
      EXPECT_TRUE(Near(InkBox(EmfTurnedText(escapement, align, -escapement / 10.0)), level));
    }
  }
}

// --- the text records' graphics mode ---

// "HHHH" at (5, 10) in the record given, its graphics mode as given, under a page scale twice as wide
// as high (window 100 x 100, viewport 200 x 100) and no world transform.
Bytes PageStretchedText(std::uint32_t record, std::uint32_t mode) {
  EmfWriter e;
  RedFont(e, -20);
  e.Record(17, {8}).Record(9, {100, 100}).Record(11, {200, 100});  // anisotropic
  Fields f;
  if (record == 108) {
    f.I32(5).I32(10).U32(4).U32(0x100).U32(mode).F32(0).F32(0);
    for (char16_t c : std::u16string(u"HHHH")) f.U16(c);
    return e.Raw(108, f.Pad4()).Finish(kTextFrame150, kTextFrame60);
  }
  // ExtTextOutW, or PolyTextOutW of one text: the fields of a text behind the graphics mode and scales.
  f.U32(0).U32(0).U32(0).U32(0).U32(mode).F32(0).F32(0);
  const std::uint32_t at = record == 97 ? 80 : 76;
  if (record == 97) f.U32(1);
  f.I32(5).I32(10).U32(4).U32(at).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  for (char16_t c : std::u16string(u"HHHH")) f.U16(c);
  return e.Raw(record, f.Pad4()).Finish(kTextFrame150, kTextFrame60);
}

// Advanced text takes the page's scale whole, stretched as wide as the mapping makes it; compatible
// text keeps its glyphs' shape and is as high as the scale down makes it.
TEST(MetafileTextRecordsTest, AdvancedTextIsStretchedByTheMappingAsAWorldTurnStretchesIt) {
  const struct {
    std::uint32_t record, mode;
    int least, most;  // ink width
  } cases[] = {{84, GM_COMPATIBLE, 40, 70}, {84, GM_ADVANCED, 95, 125},  {108, GM_COMPATIBLE, 40, 70},
               {108, GM_ADVANCED, 95, 125}, {97, GM_COMPATIBLE, 40, 70}, {97, GM_ADVANCED, 95, 125}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.record << ", mode " << c.mode);
    const RECT ink = InkBox(PageStretchedText(c.record, c.mode), 150, 60);
    EXPECT_GE(ink.right - ink.left, c.least);
    EXPECT_LE(ink.right - ink.left, c.most);
    EXPECT_GE(ink.bottom - ink.top, 12) << "as high as the font";
    EXPECT_LE(ink.bottom - ink.top, 18) << "as high as the font";
  }
}

}  // namespace
