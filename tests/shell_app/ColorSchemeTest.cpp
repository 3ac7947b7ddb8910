// The theme colours: the fixed schemes, the theme start-up derives from the tint, and the helpers
// whose amount comes from the colour itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "imaging/RgbImage.h"
#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "shell/app/ColorScheme.h"
#include "shell/app/TintedLooks.h"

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

// Whole-window alpha: the window becomes layered with the alpha's low byte, and the call
// answers that it redrew.
TEST(ColorScheme, LayeredAlphaTakesTheLowByteOfTheAlpha) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(SetLayeredAlpha(window, 0x180), 0);
  EXPECT_NE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  COLORREF key = 1;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
  EXPECT_EQ(alpha, 0x80);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  DestroyWindow(window);
}

// The tinted bitmap: the source bitmap with the tint's distance from mid-grey added to each
// channel, held within 0-255; a new tint replaces the kept bitmap and frees the old one.
TEST(ColorScheme, TintedBitmapShiftsEveryPixelByTheTint) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
  const COLORREF saved = g_crInterfaceTint;
  g_crInterfaceTint = RGB(128 + 100, 128 - 100, 128);
  BuildTintedBitmap();
  ASSERT_NE(g_hTintSourceBitmap, nullptr);
  ASSERT_NE(g_hTintedBitmap, nullptr);
  std::unique_ptr<CRgbImage> source(CRgbImage::FromBitmap(g_hTintSourceBitmap));
  std::unique_ptr<CRgbImage> tinted(CRgbImage::FromBitmap(g_hTintedBitmap));
  ASSERT_TRUE(source && tinted);
  ASSERT_EQ(tinted->width, source->width);
  ASSERT_EQ(tinted->height, source->height);
  for (int y = 0; y < source->height; ++y) {
    for (int x = 0; x < source->width; ++x) {
      const BYTE* s = source->At(x, y);  // blue, green, red
      const BYTE* t = tinted->At(x, y);
      ASSERT_EQ(t[2], std::min(s[2] + 100, 255)) << x << "," << y;
      ASSERT_EQ(t[1], std::max(s[1] - 100, 0)) << x << "," << y;
      ASSERT_EQ(t[0], s[0]) << x << "," << y;
    }
  }

  HBITMAP first = g_hTintedBitmap;
  g_crInterfaceTint = RGB(128, 128, 128);
  BuildTintedBitmap();
  EXPECT_NE(g_hTintedBitmap, first);
  BITMAP info{};
  EXPECT_EQ(GetObject(first, sizeof info, &info), 0) << "the previous bitmap is deleted";
  g_crInterfaceTint = saved;
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
}

TEST(ColorScheme, LookRequestsAreDeclined) {
  EXPECT_EQ(DeclineLookRequest(nullptr, 0, 0), FALSE);
  EXPECT_EQ(DeclineLookRequest(reinterpret_cast<HWND>(1), 0x10, -1), FALSE);
}

}  // namespace
