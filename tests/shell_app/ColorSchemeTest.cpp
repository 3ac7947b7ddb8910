// The theme colours: the fixed schemes, the theme start-up derives from the tint, and the helpers
// whose amount comes from the colour itself.
#include <gtest/gtest.h>

#include "shell/app/Globals.h"
#include "shell/app/ColorScheme.h"

namespace {

TEST(ColorScheme, SchemesSetTheThreeThemeColours) {
  struct Case {
    int scheme;
    COLORREF face, shade, text;
  } const cases[] = {
      {1, 0x844800, 0xD45C08, 0x20E1E1}, {2, 0x003E73, 0x00A8E1, 0xFFCD60}, {3, 0x288019, 0x40C610, 0xD7D75C},
      {0, 0x767676, 0x848484, 0xFFFFFF}, {7, 0x767676, 0x848484, 0xFFFFFF}, {-1, 0x767676, 0x848484, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SelectColorScheme(c.scheme);
    EXPECT_EQ(g_crThemeFace, c.face) << c.scheme;
    EXPECT_EQ(g_crThemeShade, c.shade) << c.scheme;
    EXPECT_EQ(g_crThemeText, c.text) << c.scheme;
  }
}

TEST(ColorScheme, ThemeFollowsTheTint) {
  struct Case {
    COLORREF tint, face, shade, text;
  } const cases[] = {
      // The default tint: its inverse 0x5395EF darkened by 34.
      {0xAC6A10, 0xAC6A10, 0x9C5A00, 0x3173CD},
      {0x000000, 0x000000, 0x000000, 0xDDDDDD},
      {0xFFFFFF, 0xFFFFFF, 0xEFEFEF, 0x000000},
  };
  for (const Case& c : cases) {
    const ThemeColours t = ThemeFromTint(c.tint);
    EXPECT_EQ(t.face, c.face) << std::hex << c.tint;
    EXPECT_EQ(t.shade, c.shade) << std::hex << c.tint;
    EXPECT_EQ(t.text, c.text) << std::hex << c.tint;
  }
}

TEST(ColorScheme, AmountsFromTheColoursOwnChannels) {
  // 0x102030: channels 48 + 32 + 16 = 96; brighten by 96 and darken by 96 / 6 = 16.
  EXPECT_EQ(ColorBrightenBySum(0x102030), 0x708090u);
  EXPECT_EQ(ColorDarkenBySum(0x102030), 0x001020u);
  // White sums to 765: the low byte 253 brightens nothing past 255; a sixth is 127.
  EXPECT_EQ(ColorBrightenBySum(0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(ColorDarkenBySum(0xFFFFFF), 0x808080u);
  EXPECT_EQ(ColorBrightenBySum(0x010101), 0x040404u);
}

}  // namespace
