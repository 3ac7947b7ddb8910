#include "imaging/RgbImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

CRgbImage Numbered(int w, int h) {
  CRgbImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) RgbPixel::SetRgb(image.At(x, y), static_cast<DWORD>(0x010000 * (y + 1) + x + 1));
  return image;
}

bool SamePixels(const CRgbImage& a, const CRgbImage& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (RgbPixel::GetRgb(a.At(x, y)) != RgbPixel::GetRgb(b.At(x, y))) return false;
  return true;
}

class RgbImageTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CRgbImage::GetKeyColour(); }
  void TearDown() override { CRgbImage::SetKeyColour(saved_); }
  DWORD saved_ = 0;
};

TEST_F(RgbImageTest, StrideAndFill) {
  const struct {
    int width, stride;
  } cases[] = {{1, 4}, {3, 12}, {4, 12}, {5, 16}};
  for (const auto& c : cases) EXPECT_EQ(CRgbImage(c.width, 1).stride, c.stride) << c.width;
  CRgbImage filled(2, 2, 0x123456);
  EXPECT_EQ(filled.At(1, 1)[0], 0x56);
  EXPECT_EQ(filled.At(1, 1)[2], 0x12);
  // The fill byte after a row's pixels stays zero.
  EXPECT_EQ(filled.Row(0)[6], 0);
  EXPECT_EQ(CRgbImage::SetKeyColourRgb(1, 2, 3), 0x010203u);
  CRgbImage tint(1, 1, 0x10F080);
  CRgbImage::AdjustChannels(&tint, -20, 20, 5);
  EXPECT_EQ(RgbPixel::GetRgb(tint.At(0, 0)), 0x00FF85u);
}

TEST_F(RgbImageTest, FlipsAndQuarterTurnsComeBack) {
  const CRgbImage start = Numbered(5, 3);
  CRgbImage image = start;
  CRgbImage::Flip(&image, 2);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 0)), RgbPixel::GetRgb(start.At(0, 2)));
  CRgbImage::Flip(&image, 2);
  EXPECT_TRUE(SamePixels(image, start));
  CRgbImage::Flip(&image, 1);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 1)), RgbPixel::GetRgb(start.At(4, 1)));
  CRgbImage::Flip(&image, 1);

  CRgbImage::Rotate(&image, 90);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 5);
  // The source's right edge becomes the top edge.
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 0)), RgbPixel::GetRgb(start.At(4, 0)));
  EXPECT_EQ(RgbPixel::GetRgb(image.At(2, 0)), RgbPixel::GetRgb(start.At(4, 2)));
  CRgbImage::Rotate(&image, 270);
  EXPECT_TRUE(SamePixels(image, start));
  CRgbImage::Rotate(&image, 360);
  CRgbImage::Rotate(&image, 0);
  EXPECT_TRUE(SamePixels(image, start));
  CRgbImage::Rotate(&image, 180);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 0)), RgbPixel::GetRgb(start.At(4, 2)));

  CRgbImage row = Numbered(4, 1);
  CRgbImage::Flip(&row, 2);
  EXPECT_TRUE(SamePixels(row, Numbered(4, 1)));
}

TEST_F(RgbImageTest, FreeRotationFillsTheBoundingBoxCornersWithTheKey) {
  CRgbImage::SetKeyColour(0x00FF00FF);
  CRgbImage image(10, 10, 0x123456);
  CRgbImage::Rotate(&image, 45);
  // S = C = 46341: corners (0,0), (7,7), (14,0), (7,-8).
  ASSERT_EQ(image.width, 14);
  ASSERT_EQ(image.height, 15);
  for (auto [x, y] : {std::pair{0, 0}, {13, 0}, {0, 14}, {13, 14}})
    EXPECT_EQ(RgbPixel::GetRgb(image.At(x, y)), 0xFF00FFu) << x << "," << y;
  EXPECT_EQ(RgbPixel::GetRgb(image.At(7, 7)), 0x123456u);
  // A one-degree turn of a tiny image has a level edge and must not divide by zero.
  CRgbImage tiny(3, 3, 0x111111);
  CRgbImage::Rotate(&tiny, 1);
  EXPECT_GT(tiny.width, 0);
}

TEST_F(RgbImageTest, ResizePicksNearestSourcePixels) {
  CRgbImage image = Numbered(4, 2);
  CRgbImage::Resize(&image, 8, 3);
  ASSERT_EQ(image.width, 8);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(RgbPixel::GetRgb(image.At(x, 2)) & 0xFF, static_cast<DWORD>(x / 2 + 1));
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 1)) >> 16, 1u);  // floor(1 * 2 / 3) = 0
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 2)) >> 16, 2u);
}

TEST_F(RgbImageTest, BlitsHonourKeyClippingAndMask) {
  CRgbImage::SetKeyColour(0x000000FF);
  CRgbImage src(2, 1);
  RgbPixel::SetRgb(src.At(0, 0), 0xFF);
  RgbPixel::SetRgb(src.At(1, 0), 0xABCDEF);
  CRgbImage dst(3, 1, 0x111111);
  RECT rc{0, 0, 2, 1};
  CRgbImage::Blit(&dst, 0, 0, &src, &rc, 1);
  EXPECT_EQ(RgbPixel::GetRgb(dst.At(0, 0)), 0x111111u);
  EXPECT_EQ(RgbPixel::GetRgb(dst.At(1, 0)), 0xABCDEFu);
  // A negative x moves the rectangle inward and changes the caller's rectangle.
  CRgbImage dst2(3, 1, 0x222222);
  RECT rc2{0, 0, 2, 1};
  CRgbImage::Blit(&dst2, -1, 0, &src, &rc2, 0);
  EXPECT_EQ(rc2.left, 1);
  EXPECT_EQ(RgbPixel::GetRgb(dst2.At(0, 0)), 0xABCDEFu);
  EXPECT_EQ(RgbPixel::GetRgb(dst2.At(1, 0)), 0x222222u);
  RECT outside{0, 0, 3, 1};
  CRgbImage::Blit(&dst2, 0, 0, &src, &outside, 0);
  EXPECT_EQ(RgbPixel::GetRgb(dst2.At(1, 0)), 0x222222u);

  const struct {
    BYTE weight;
    DWORD expected;
  } blends[] = {{255, 0xC7C7C7}, {0, 0x636363}};
  for (const auto& b : blends) {
    CRgbImage s(1, 1, 0xC8C8C8), d(1, 1, 0x646464), m(1, 1);
    m.At(0, 0)[0] = b.weight;
    RECT r{0, 0, 1, 1};
    CRgbImage::BlendBlit(&d, 0, 0, &s, &r, &m, 0, 0);
    EXPECT_EQ(RgbPixel::GetRgb(d.At(0, 0)), b.expected) << int(b.weight);
  }
}

TEST_F(RgbImageTest, LinesRectanglesAndPolygons) {
  CRgbImage image(6, 6);
  CRgbImage::DrawStraightLine(&image, 0xFFFFFF, 2, 2, 2, 2);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(2, 2)), 0u);
  CRgbImage::DrawStraightLine(&image, 0xFFFFFF, 1, 0, 1, 3);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(1, 2)), 0xFFFFFFu);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(1, 3)), 0u);
  CRgbImage::DrawLine(&image, RGB(1, 2, 3), 4, 4, 4, 4);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(4, 4)), 0x010203u);  // COLORREF red lands in the red byte

  CRgbImage diag(4, 4);
  CRgbImage::DrawLine(&diag, RGB(255, 0, 0), 3, 3, 0, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RgbPixel::GetRgb(diag.At(i, i)), 0xFF0000u) << i;

  CRgbImage rect(5, 5);
  CRgbImage::DrawRect(&rect, RGB(9, 9, 9), 3, 3, 0, 0);
  EXPECT_EQ(RgbPixel::GetRgb(rect.At(0, 0)), 0x090909u);
  EXPECT_EQ(RgbPixel::GetRgb(rect.At(3, 0)), 0x090909u);
  EXPECT_EQ(RgbPixel::GetRgb(rect.At(3, 3)), 0u);  // bottom-right corner left out
  EXPECT_EQ(RgbPixel::GetRgb(rect.At(1, 1)), 0u);

  CRgbImage poly(8, 8);
  const int two[] = {0, 0, 5, 5};
  CRgbImage::FillPolygon(&poly, RGB(255, 255, 255), two, 2);
  EXPECT_EQ(RgbPixel::GetRgb(poly.At(0, 0)), 0u);
  const int triangle[] = {1, 1, 5, 1, 1, 5};
  CRgbImage::FillPolygon(&poly, RGB(255, 255, 255), triangle, 3);
  // Row 1 runs from the left edge to one pixel past the right edge.
  for (int x = 1; x <= 6; ++x) EXPECT_EQ(RgbPixel::GetRgb(poly.At(x, 1)), 0xFFFFFFu) << x;
  EXPECT_EQ(RgbPixel::GetRgb(poly.At(0, 1)), 0u);
  EXPECT_EQ(RgbPixel::GetRgb(poly.At(1, 5)), 0u);  // the bottom row of an edge is not filled

  CRgbImage ellipse(11, 11);
  CRgbImage::FillEllipse(&ellipse, RGB(255, 255, 255), 0, 0, 10, 10);
  EXPECT_EQ(RgbPixel::GetRgb(ellipse.At(5, 5)), 0xFFFFFFu);
  EXPECT_EQ(RgbPixel::GetRgb(ellipse.At(5, 0)), 0xFFFFFFu);
  EXPECT_EQ(RgbPixel::GetRgb(ellipse.At(0, 0)), 0u);
}

TEST_F(RgbImageTest, CopyPixelsBottomUpRefusesAShortBuffer) {
  CRgbImage image = Numbered(2, 2);
  const CRgbImage start = image;
  std::vector<BYTE> buffer(16);
  EXPECT_EQ(CRgbImage::CopyPixelsBottomUp(&image, buffer.data(), 15), -1);
  EXPECT_TRUE(SamePixels(image, start));
  EXPECT_EQ(CRgbImage::CopyPixelsBottomUp(&image, buffer.data(), 16), 16);
  EXPECT_EQ(RgbPixel::GetRgb(buffer.data()), RgbPixel::GetRgb(start.At(0, 1)));
}

TEST_F(RgbImageTest, RegionFromKeyColour) {
  CRgbImage::SetKeyColour(0);
  CRgbImage blank(4, 4);
  HRGN empty = CRgbImage::RegionFromKeyColour(&blank, 0, 0);
  ASSERT_NE(empty, nullptr);
  RECT box;
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  DeleteObject(empty);

  // Every other pixel opaque: 2100 runs, built in two pieces.
  CRgbImage stripes(140, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 140; x += 2) RgbPixel::SetRgb(stripes.At(x, y), 0x010101);
  HRGN built = CRgbImage::RegionFromKeyColour(&stripes, 5, 7);
  HRGN expected = CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 140; x += 2) {
      HRGN one = CreateRectRgn(x + 5, y + 7, x + 6, y + 8);
      CombineRgn(expected, expected, one, RGN_OR);
      DeleteObject(one);
    }
  EXPECT_TRUE(EqualRgn(built, expected));
  DeleteObject(built);
  DeleteObject(expected);
}

TEST_F(RgbImageTest, DrawStretchedAndBackThroughABitmap) {
  CRgbImage image(2, 2);
  RgbPixel::SetRgb(image.At(0, 0), 0xFF0000);
  RgbPixel::SetRgb(image.At(1, 0), 0x00FF00);
  RgbPixel::SetRgb(image.At(0, 1), 0x0000FF);
  RgbPixel::SetRgb(image.At(1, 1), 0xFFFFFF);
  BITMAPINFO info{};
  info.bmiHeader = {40, 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(target);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  RECT dst{0, 0, 4, 4};
  CRgbImage::DrawStretched(dc, &dst, &image, 0, 0);
  const auto* px = static_cast<const DWORD*>(bits);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[3] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px[12] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(px[15] & 0xFFFFFF, 0xFFFFFFu);

  std::unique_ptr<CRgbImage> back(CRgbImage::FromBitmap(target));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 4);
  EXPECT_EQ(RgbPixel::GetRgb(back->At(3, 0)), 0x00FF00u);
  EXPECT_EQ(RgbPixel::GetRgb(back->At(0, 3)), 0x0000FFu);
  RECT part{2, 0, 4, 2};
  std::unique_ptr<CRgbImage> captured(CRgbImage::CaptureDC(dc, &part));
  ASSERT_TRUE(captured);
  EXPECT_EQ(captured->width, 2);
  EXPECT_EQ(RgbPixel::GetRgb(captured->At(1, 1)), 0x00FF00u);
  std::unique_ptr<CRgbImage> screen(CRgbImage::CaptureScreen(dc, &part, 0, 0));
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->height, 2);
  SelectObject(dc, old);
  DeleteDC(dc);
  HBITMAP made = CRgbImage::MakeBitmap(&image, nullptr);
  std::unique_ptr<CRgbImage> again(CRgbImage::FromBitmap(made));
  ASSERT_TRUE(again);
  EXPECT_TRUE(SamePixels(*again, image));
  DeleteObject(made);
  DeleteObject(target);
}

}  // namespace
