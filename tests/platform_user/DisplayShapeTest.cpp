// What the display shows of a top-level window with a colour key or a window region: the pixels
// they cut out never show the key colour. Headless, the display cannot shape windows and shows the
// desktop's colour there; a display that shapes them cuts them out.
#include <cairo.h>

#include <string>

#include "UserFixture.h"
#include "platform/display/DisplayHost.h"

namespace {

// The key colour that the paint handler fills the left half with. Each case checks that this
// colour never shows there once the left half is cut out.
constexpr COLORREF kKey = RGB(0, 0xFE, 0);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);

// 0xRRGGBB of a PNG pixel.
std::uint32_t PngPixel(const std::string& path, int x, int y) {
  // Cairo loads PNGs as 32-bit native-endian ARGB, so one uint32 read per pixel, masked to its low
  // 24 bits, gives 0xRRGGBB. A failed load or a point past the width or height keeps 0xFFFFFFFF,
  // which no masked pixel can equal, so a failed read never matches a colour.
  cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
  std::uint32_t p = 0xFFFFFFFF;
  if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(img) &&
      y < cairo_image_surface_get_height(img)) {
    const unsigned char* row = cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img);
    p = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(img);
  return p;
}

std::uint32_t Rgb(COLORREF c) {
  // COLORREF keeps red in its low byte, so the channels are moved into 0xRRGGBB order to compare
  // with PngPixel. For example, kRed becomes 0xFF0000.
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class DisplayShapeTest : public UserTest {};

TEST_F(DisplayShapeTest, CutPixelsNeverShowTheKeyColour) {
  enum Cut { kKeyFirst, kKeyLater, kRegion };
  const struct {
    const char* what;
    Cut cut;
  } cases[] = {{"key before showing", kKeyFirst}, {"key after showing", kKeyLater}, {"window region", kRegion}};
  // Paints the left half (x 0..59) in the key colour and the right half red. The samples at x=20
  // and x=100 on row 40 therefore land in the cut half and the kept half.
  handler = [](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT) return 0;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT left{0, 0, 60, 80}, right{60, 0, 120, 80};
    HBRUSH key = CreateSolidBrush(kKey), red = CreateSolidBrush(kRed);
    FillRect(dc, &left, key);
    FillRect(dc, &right, red);
    DeleteObject(key);
    DeleteObject(red);
    EndPaint(h, &ps);
    *handled = true;
    return 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the colour-key cases are layered. The region case cuts the window with a region alone.
    HWND top = Make(WS_POPUP, 40, 40, 120, 80, nullptr, 0, "UserTestWindow", c.cut == kRegion ? 0 : WS_EX_LAYERED);
    if (c.cut == kKeyFirst) {
      ASSERT_TRUE(SetLayeredWindowAttributes(top, kKey, 0, LWA_COLORKEY));
    }
    // The region keeps only x 60..119, so it removes the same left half that the key would.
    if (c.cut == kRegion) SetWindowRgn(top, CreateRectRgn(60, 0, 120, 80), FALSE);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    const std::string png = std::string(ORV_BIN_DIR) + "/../test-artifacts/display-shape.png";
    // This first waits until the unkeyed green is really on screen, so the key arrives after
    // showing. The invalidate then makes the window repaint under the new key.
    if (c.cut == kKeyLater) {
      ASSERT_TRUE(PumpUntil([&] { return DisplaySaveShownPng(top, png.c_str()) && PngPixel(png, 20, 40) == Rgb(kKey); }))
          << "without a key the green shows";
      ASSERT_TRUE(SetLayeredWindowAttributes(top, kKey, 0, LWA_COLORKEY));
      InvalidateRect(top, nullptr, TRUE);
    }
    // The display catches up with the window over later pumps, so the PNG is saved and sampled
    // again until both conditions hold.
    ASSERT_TRUE(PumpUntil([&] {
      return DisplaySaveShownPng(top, png.c_str()) && PngPixel(png, 100, 40) == Rgb(kRed) &&
             PngPixel(png, 20, 40) != Rgb(kKey);
    })) << "the display shows the window without its key colour";
    // A display that cannot shape the window fills the cut pixels with the desktop colour instead.
    if (!DisplayShapesWindow(top)) {
      EXPECT_EQ(PngPixel(png, 20, 40), Rgb(GetSysColor(COLOR_DESKTOP)));
    }
    DestroyWindow(top);
  }
}

}  // namespace
