// Frame painting: caption, lower band, borders and caption buttons read back from the window's
// surface and compared with the kit's fills painted alone on a memory context.
#include <functional>

#include "DialogTestSupport.h"
#include "platform/display/TestInput.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

using namespace dialogtest;

// Each test opens its framed dialog at this screen position and size. Probe coordinates are
// relative to the window's top-left corner.
constexpr int kX = 100, kY = 100, kW = 400, kH = 300;
constexpr COLORREF kSkin = 0xAC6A10;

// The reference is painted with the same rectangle, in window coordinates, that the frame uses, so
// the pixel at (x, y) is compared position for position. traits defaults to a value-initialised
// SkinFrameTraits.
COLORREF Fill(int x, int y, COLORREF colour, RECT r, int style, SkinFrameTraits traits = {}) {
  return Reference(x, y, [&](HDC dc) {
    SkinFillGradient(dc, colour, r.left, r.top, r.right, r.bottom, style, SkinGradientVariant::Frame, traits);
  });
}

// Face paints a caption-button face with SkinFillGradientEx; face selects the glyph, such as
// kSkinFaceClose.
COLORREF Face(int x, int y, COLORREF colour, RECT r, int style, int face) {
  return Reference(
      x, y, [&](HDC dc) { SkinFillGradientEx(dc, colour, r.left, r.top, r.right, r.bottom, style, face); });
}

struct Probe {
  const char* what;
  int x, y;
  COLORREF expected;
};

void ExpectPixels(HWND h, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    // WindowPixel reads the whole window, border and caption included. Each failure names the
    // probe and its point.
    EXPECT_EQ(DialogTest::WindowPixel(h, p.x, p.y), p.expected) << p.what << " at " << p.x << "," << p.y;
  }
}

class FramePaintTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This is set after the base SetUp, so it is the colour in force when the test opens its
    // frame. The effects-library test resets the settings and then sets it again.
    g_crSkinColor = kSkin;
  }
  static const SkinFrameTraits kFullTraits;
};

// The notify-mode test uses {true, true}, so the first member goes with notify mode and is false
// here.
const SkinFrameTraits FramePaintTest::kFullTraits{false, true};

TEST_F(FramePaintTest, ProgramCaptionAndBordersFollowTheSkinColour) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  ASSERT_TRUE(d.frame.IsWindowActive());
  // Darkening works per byte and floors at 0. Taking 31 (0x1F) from each byte of 0xAC6A10 gives
  // 0x8D4B00; the low byte 0x10 is too small and becomes 0.
  const COLORREF dark = SkinDarkenColor(kSkin, 31);
  // Adding 51 (0x33) to each byte gives 0xDF9D43, with no byte reaching the 255 cap.
  const COLORREF light = SkinLightenColor(kSkin, 51);
  // The outermost column and row stay in the system dark-shadow colour, outside the side fills,
  // which start at x = 3 and end at kW - 3.
  const COLORREF edge = GetSysColor(COLOR_3DDKSHADOW);
  // The caption covers rows 0 to 26, and the lower band covers rows 27 to 32, inset one pixel on
  // each side. The probes at y = 2, 26, 27 and 32 hit the first and last rows of each.
  const RECT caption{0, 0, kW, 27}, band{1, 27, kW - 1, 33};
  ExpectPixels(
      d.m_hWnd,
      {
          {"caption", 200, 2, Fill(200, 2, dark, caption, 9, kFullTraits)},
          {"caption", 250, 13, Fill(250, 13, dark, caption, 9, kFullTraits)},
          {"caption", 200, 26, Fill(200, 26, dark, caption, 9, kFullTraits)},
          {"lower band", 200, 27, Fill(200, 27, dark, band, 327)},
          {"lower band", 200, 30, Fill(200, 30, dark, band, 327)},
          {"lower band", 200, 32, Fill(200, 32, dark, band, 327)},
          {"lower band end", 3, 32, Fill(3, 32, dark, band, 327)},
          {"left edge", 1, 100, edge},
          {"left side", 5, 100, Fill(5, 100, light, RECT{3, 0, 10, kH - 5}, 20)},
          {"left side", 9, 200, Fill(9, 200, light, RECT{3, 0, 10, kH - 5}, 20)},
          {"right side", kW - 12, 100, Fill(kW - 12, 100, light, RECT{kW - 12, 0, kW - 3, kH - 5}, 19)},
          {"right side", kW - 4, 100, Fill(kW - 4, 100, light, RECT{kW - 12, 0, kW - 3, kH - 5}, 19)},
          {"right edge", kW - 1, 100, edge},
          {"bottom", 200, kH - 13,
           Fill(200, kH - 13, SkinLightenColor(kSkin, 31), RECT{3, kH - 13, kW - 3, kH - 5}, 121)},
          {"bottom", 200, kH - 6,
           Fill(200, kH - 6, SkinLightenColor(kSkin, 31), RECT{3, kH - 13, kW - 3, kH - 5}, 121)},
          {"bottom edge", 200, kH - 2, edge},
      });
}

TEST_F(FramePaintTest, CaptionButtonsInTheirStates) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  // Inverting 0xAC6A10 gives 0x5395EF, and darkening that by 17 gives 0x4284DE, the face colour of
  // a button at rest.
  const COLORREF normal = SkinDarkenColor(SkinInvertColor(kSkin), 17);
  // Each cell is 21 pixels square from y = 3. In a 400-wide window, close spans x 377 to 397,
  // maximise 355 to 375, and minimise 332 to 352.
  const RECT close{kW - 23, 3, kW - 2, 24}, max{kW - 45, 3, kW - 24, 24}, min{kW - 68, 3, kW - 47, 24};
  // Caption style 9: normal 7, hover 8, pressed 7.
  ExpectPixels(d.m_hWnd,
               {
                   {"close", kW - 12, 6, Face(kW - 12, 6, normal, close, 7, kSkinFaceClose)},
                   {"close glyph", kW - 16, 10, Face(kW - 16, 10, normal, close, 7, kSkinFaceClose)},
                   {"maximise", kW - 35, 10, Face(kW - 35, 10, normal, max, 7, kSkinFaceMaximise)},
                   {"minimise", kW - 60, 17, Face(kW - 60, 17, normal, min, 7, kSkinFaceMinimise)},
               });
  // A close button under the mouse is red in its hover style; the others lighten the skin colour.
  POINT p{kX + kW - 12, kY + 12};
  TestInputMouseMove(p.x, p.y);
  skintest::Pump();
  // Checking the hover zone first makes sure the move was processed before any pixels are
  // compared.
  EXPECT_EQ(d.frame.GetHoverZone(), HTCLOSE);
  // The close button's hover colour, 0x3737FF, does not depend on the skin colour.
  ExpectPixels(d.m_hWnd, {{"close hover", kW - 12, 6, Face(kW - 12, 6, 0x3737FF, close, 8, kSkinFaceClose)},
                          {"close hover", kW - 8, 20, Face(kW - 8, 20, 0x3737FF, close, 8, kSkinFaceClose)}});
  TestInputMouseMove(kX + kW - 35, kY + 12);
  skintest::Pump();
  const COLORREF hover = SkinLightenColor(kSkin, 121);
  // Moving to the maximise cell moves the hover there, and close is repainted in its normal style
  // 7.
  ExpectPixels(d.m_hWnd, {{"maximise hover", kW - 35, 6, Face(kW - 35, 6, hover, max, 8, kSkinFaceMaximise)},
                          {"close again", kW - 12, 6, Face(kW - 12, 6, normal, close, 7, kSkinFaceClose)}});
}

TEST_F(FramePaintTest, InactiveWindowIsLighter) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  TestDialog& other = Open(IDD_CLIENT, 600, 100, 100, 60);
  // Activating another dialog makes this one inactive. The pump delivers the activation messages
  // before the frame's state is read.
  SetActiveWindow(other.m_hWnd);
  skintest::Pump();
  ASSERT_FALSE(d.frame.IsWindowActive());
  // Inactive colours lighten by 34 after the active derivation. The order matters where a byte
  // floored: the low byte 0x10 drops to 0 when darkened by 31 and then rises to 0x22, not 0x13.
  const COLORREF dark = SkinLightenColor(SkinDarkenColor(kSkin, 31), 34);
  // Both steps lighten, so this equals lightening by 85 at once, capped at 255 per byte.
  const COLORREF light = SkinLightenColor(SkinLightenColor(kSkin, 34), 51);
  const COLORREF normal = SkinLightenColor(SkinDarkenColor(SkinInvertColor(kSkin), 17), 34);
  ExpectPixels(d.m_hWnd,
               {
                   {"caption", 200, 13, Fill(200, 13, dark, RECT{0, 0, kW, 27}, 9, kFullTraits)},
                   {"lower band", 200, 30, Fill(200, 30, dark, RECT{1, 27, kW - 1, 33}, 327)},
                   {"left side", 5, 100, Fill(5, 100, light, RECT{3, 0, 10, kH - 5}, 20)},
                   {"close", kW - 12, 6, Face(kW - 12, 6, normal, RECT{kW - 23, 3, kW - 2, 24}, 7, 0)},
               });
}

TEST_F(FramePaintTest, NotifyModePaintsTheKeyColourEdge) {
  FrameDialog& d = OpenFramed(IDD_FULL, true, kX, kY, kW, kH);
  const COLORREF dark = SkinDarkenColor(kSkin, 31);
  const SkinFrameTraits notify{true, true};
  // In notify mode, the outermost pixels and the strip at (1, 30) take the key colour instead of
  // dark shadow. The band starts at row 26 and runs between x = 3 and kW - 3.
  ExpectPixels(d.m_hWnd, {
                             {"left edge", 1, 100, 0x00FE00},
                             {"bottom edge", 200, kH - 1, 0x00FE00},
                             {"right edge", kW - 1, 200, 0x00FE00},
                             {"key strip", 1, 30, 0x00FE00},
                             {"caption", 200, 13, Fill(200, 13, dark, RECT{0, 0, kW, 27}, 9, notify)},
                             {"band", 200, 30, Fill(200, 30, dark, RECT{3, 26, kW - 3, 33}, 327)},
                         });
}

TEST_F(FramePaintTest, EffectsLibraryCaptionStylesAndCutBorders) {
  UseProfileOf(SkinHost::Telqua);
  // The settings are reset, then the colour and border style are set, all before the frame opens
  // so that it paints with them.
  ResetSkinSettings();
  g_crSkinColor = kSkin;
  g_nBorderStyle = 2;
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  const COLORREF dark = SkinDarkenColor(kSkin, 31);
  const COLORREF base = SkinLightenColor(kSkin, 34);
  const COLORREF light = SkinLightenColor(base, 51);
  // bar is base darkened by 24 and fills the gaps between painted segments. Segment k spans y 20 +
  // 25k to 45 + 25k, so segment 2 is 70 to 95, and segment 10, the last and even, runs from 270 to
  // 295, which is kH - 5.
  const COLORREF bar = SkinDarkenColor(base, 24);
  // In this profile the close face uses style 21 instead of 7, with the same face colour.
  const COLORREF normal = SkinDarkenColor(SkinInvertColor(kSkin), 17);
  // H = 300: 11 side segments of 25 pixels from y = 20; even ones painted, bars show between.
  ExpectPixels(
      d.m_hWnd,
      {
          {"caption pre-fill", 0, 0, GetSysColor(COLOR_BTNSHADOW)},
          {"caption bar", 200, 13, Fill(200, 13, dark, RECT{1, 1, kW - 1, 27}, 323, kFullTraits)},
          {"segment 0", 7, 40, Fill(7, 40, light, RECT{3, 20, 10, 45}, 20)},
          {"bar behind segment 1", 7, 50, bar},
          {"edge beside the bar", 4, 50, GetSysColor(COLOR_3DDKSHADOW)},
          {"segment 2", 7, 80, Fill(7, 80, light, RECT{3, 70, 10, 95}, 20)},
          {"last segment", 7, 285, Fill(7, 285, light, RECT{3, 270, 10, kH - 5}, 20)},
          {"right bar", kW - 10, 50, bar},
          {"close style 21", kW - 12, 6, Face(kW - 12, 6, normal, RECT{kW - 23, 3, kW - 2, 24}, 21, 0)},
      });
}

TEST_F(FramePaintTest, ProgramIconAndCaptionTextAreDrawn) {
  FrameDialog& d = OpenFramed(IDD_FULL, false, kX, kY, kW, kH);
  // The application icon 128 of the module is a red square at (10, 5).
  EXPECT_EQ(WindowPixel(d.m_hWnd, 12, 8), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(d.m_hWnd, 25, 20), RGB(255, 0, 0));
  // The caption text leaves white pixels in its rectangle when active.
  int white = 0;
  // Only the number of white pixels in x 40 to 119, rows 4 to 26, is checked, so the font and
  // glyph shapes are not pinned. More than 20 are expected.
  for (int x = 40; x < 120; ++x) {
    for (int y = 4; y < 27; ++y) white += WindowPixel(d.m_hWnd, x, y) == RGB(255, 255, 255) ? 1 : 0;
  }
  EXPECT_GT(white, 20);
}

}  // namespace
