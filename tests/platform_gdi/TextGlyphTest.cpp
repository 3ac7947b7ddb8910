// Text set by glyph index: GetGlyphIndices gives the selected font's own glyphs for characters,
// and ExtTextOut with ETO_GLYPH_INDEX draws and GetTextExtentPointI measures them as the same
// characters draw and measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/base/CodePage.h"

namespace {

// Copies the canvas's first w*h pixels into a vector so that two whole canvases compare with one
// EXPECT_EQ; the size_t cast keeps w*h from being multiplied in int.
std::vector<std::uint32_t> Pixels(Canvas32& cv, int w, int h) {
  return {cv.pixels(), cv.pixels() + static_cast<std::size_t>(w) * h};
}

// Draws "Hello" twice with one font, once by characters and once by the glyph indices
// GetGlyphIndices returns, on two separate canvases. It then requires identical pixels and
// identical extents, for plain drawing, for caller advances and for an escapement of 300 tenths of
// a degree.
TEST(TextGlyphs, GlyphIndicesDrawAndMeasureAsTheirCharacters) {
  constexpr int kW = 160, kH = 90;
  const std::string text = "Hello";
  const struct {
    const char* name;
    int escapement;
    std::vector<INT> dx;
  } cases[] = {{"level", 0, {}}, {"at advances", 0, {20, 12, 20, 12, 20}}, {"turned", 300, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas32 chars(kW, kH), glyphs(kW, kH);
    HFONT font = CreateFont(-24, 0, c.escapement, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial");
    // The same font object is selected into both canvases, so any pixel difference can only come
    // from the character versus glyph path.
    HGDIOBJ oldChars = SelectObject(chars.dc(), font), oldGlyphs = SelectObject(glyphs.dc(), font);
    std::vector<WORD> ids(text.size());
    // GGI_MARK_NONEXISTING_GLYPHS turns a missing glyph into 0xFFFF, which the loop below rules
    // out. The call must report one index per character.
    ASSERT_EQ(GetGlyphIndices(glyphs.dc(), text.data(), static_cast<int>(text.size()), ids.data(),
                              GGI_MARK_NONEXISTING_GLYPHS),
              text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // An index equal to the character's own code would mean the character was passed through
      // unmapped.
      EXPECT_NE(ids[i], static_cast<WORD>(static_cast<unsigned char>(text[i]))) << "a glyph, not a character";
      EXPECT_NE(ids[i], 0xFFFF);
    }
    // Indices 2 and 3 are the two l's of "Hello".
    EXPECT_EQ(ids[2], ids[3]) << "the same letter, the same glyph";
    const INT* dx = c.dx.empty() ? nullptr : c.dx.data();
    for (Canvas32* cv : {&chars, &glyphs}) SetBkMode(cv->dc(), TRANSPARENT);
    ASSERT_TRUE(ExtTextOut(chars.dc(), 10, 50, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx));
    ASSERT_TRUE(ExtTextOut(glyphs.dc(), 10, 50, ETO_GLYPH_INDEX, nullptr,
                           reinterpret_cast<LPCSTR>(ids.data()), static_cast<UINT>(ids.size()), dx));
    // More than 100 non-white pixels, so the comparison below is not between two blank canvases.
    EXPECT_LT(chars.Count(kWhite), kW * kH - 100) << "the text drew";
    EXPECT_EQ(Pixels(glyphs, kW, kH), Pixels(chars, kW, kH));
    SIZE byChars{}, byGlyphs{};
    ASSERT_TRUE(GetTextExtentPoint32(chars.dc(), text.data(), static_cast<int>(text.size()), &byChars));
    ASSERT_TRUE(GetTextExtentPointI(glyphs.dc(), ids.data(), static_cast<int>(ids.size()), &byGlyphs));
    EXPECT_EQ(byGlyphs.cx, byChars.cx);
    EXPECT_EQ(byGlyphs.cy, byChars.cy);
    // The old fonts go back in before DeleteObject, so the font is not deleted while still
    // selected.
    SelectObject(chars.dc(), oldChars);
    SelectObject(glyphs.dc(), oldGlyphs);
    DeleteObject(font);
  }
}

// A character the font lacks comes back as 0xFFFF with the marking flag and as glyph 0 without it,
// while the letters around it still map.
TEST(TextGlyphs, ACharacterTheFontLacksHasNoGlyph) {
  Canvas32 cv(10, 10);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(cv.dc(), font);
  // A private-use character between two letters.
  const std::string text = "A" + Utf8ToGb("\xEE\x80\x80") + "B";
  WORD ids[3] = {};
  // text.size() counts bytes and the private-use character takes more than one, so the expected 3
  // means one index per character.
  ASSERT_EQ(
      GetGlyphIndices(cv.dc(), text.data(), static_cast<int>(text.size()), ids, GGI_MARK_NONEXISTING_GLYPHS),
      3u);
  EXPECT_NE(ids[0], 0xFFFF);
  EXPECT_EQ(ids[1], 0xFFFF);
  EXPECT_NE(ids[2], 0xFFFF);
  ASSERT_EQ(GetGlyphIndices(cv.dc(), text.data(), static_cast<int>(text.size()), ids, 0), 3u);
  // Without GGI_MARK_NONEXISTING_GLYPHS the missing character gets glyph 0 instead of 0xFFFF.
  EXPECT_EQ(ids[1], 0);
  SelectObject(cv.dc(), old);
  DeleteObject(font);
}

}  // namespace
