#include "imaging/EffectImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 24-bit image whose every colour byte is `v`.
void Uniform(CDibImage& image, int w, int h, BYTE v) {
  ASSERT_TRUE(image.Create(w, h, 24));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, static_cast<DWORD>(v * 0x010101));
}

std::vector<DWORD> Pixels(const CDibImage& image) {
  std::vector<DWORD> v;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) v.push_back(image.GetPixel(x, y));
  return v;
}

TEST(DibImageTest, StridesPixelFormsAndPalettes) {
  const struct {
    int width, bits, stride;
  } strides[] = {{1, 1, 4}, {3, 24, 12}, {5, 16, 12}};
  for (const auto& s : strides) {
    CDibImage image;
    ASSERT_TRUE(image.Create(s.width, 2, s.bits));
    EXPECT_EQ(image.GetStride(), s.stride) << s.width << "x" << s.bits;
  }
  CDibImage display;
  ASSERT_TRUE(display.Create(0, 0, 0));
  EXPECT_GT(display.GetWidth(), 0);
  EXPECT_GT(display.GetBitCount(), 8);
  CDibImage shot;
  RECT corner{-5, -5, 10, 20};
  ASSERT_TRUE(shot.CaptureScreen(&corner));
  EXPECT_EQ(shot.GetWidth(), 10);
  EXPECT_EQ(shot.GetHeight(), 20);

  CDibImage w16;
  ASSERT_TRUE(w16.Create(2, 2, 16));
  w16.SetPixelRgb(1, 1, 0x00FF8040);
  EXPECT_EQ(w16.GetPixel(1, 1), 0x7E08u);
  EXPECT_EQ(w16.GetPixelRgb(1, 1), 0x00F88040u);

  CDibImage grey4;
  ASSERT_TRUE(grey4.Create(4, 1, 4));
  for (UINT i = 0; i < 16; ++i) EXPECT_EQ(grey4.GetPaletteEntry(i).rgbRed, 17 * i);
  EXPECT_TRUE(grey4.IsGreyPalette());
  grey4.SetPixel(1, 0, 9);
  grey4.SetPixel(0, 0, 3);
  EXPECT_EQ(grey4.GetPixel(1, 0), 9u);
  EXPECT_EQ(grey4.GetPixel(0, 0), 3u);

  BITMAPINFOHEADER rle{};
  rle.biSize = 40, rle.biWidth = 2, rle.biHeight = 2, rle.biBitCount = 8, rle.biCompression = BI_RLE8;
  CDibImage fromInfo;
  EXPECT_EQ(fromInfo.LoadFromInfo(reinterpret_cast<BITMAPINFO*>(&rle), nullptr), 0);
  EXPECT_EQ(fromInfo.LoadFromInfo(nullptr, nullptr), 1);
}

TEST(DibImageTest, PartsAndArithmetic) {
  CDibImage src;
  ASSERT_TRUE(src.Create(4, 4, 24));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, static_cast<DWORD>(y * 16 + x));
  CDibImage dst;
  Uniform(dst, 3, 3, 0);
  ASSERT_EQ(dst.PastePart(src, -2, -3), 1);
  EXPECT_EQ(dst.GetPixel(0, 0), static_cast<DWORD>(3 * 16 + 2));
  EXPECT_EQ(dst.GetPixel(1, 0), static_cast<DWORD>(3 * 16 + 3));
  EXPECT_EQ(dst.GetPixel(0, 1), 0u);
  EXPECT_EQ(dst.PastePart(src, 3, 3), 0);

  CDibImage part;
  RECT rc{2, 2, 10, 10};
  ASSERT_EQ(src.CopyPart(&part, &rc), 1);
  EXPECT_EQ(part.GetWidth(), 2);
  EXPECT_EQ(part.GetPixel(1, 1), static_cast<DWORD>(3 * 16 + 3));

  CDibImage a, b;
  Uniform(a, 1, 1, 20);
  Uniform(b, 1, 1, 10);
  a.Combine(b, 16, 0, 0);
  EXPECT_EQ(a.GetPixel(0, 0), 0u);
  Uniform(a, 1, 1, 20);
  a.Combine(b, 8, 0, 0);
  EXPECT_EQ(a.GetPixel(0, 0), 30u * 0x010101);
  Uniform(a, 1, 1, 20);
  a.Blend(b, 128, 0, 0);  // 128 * (10 - 20) / 255 + 20 = 15
  EXPECT_EQ(a.GetPixel(0, 0), 15u * 0x010101);
}

TEST(EffectImageTest, ToneEffectsFollowTheirFormulas) {
  const struct {
    const char* name;
    int kind, amount;
    BYTE in, out;
  } cases[] = {
      {"brightness 100", 0, 100, 77, 77},  {"brightness 200", 0, 200, 100, 200},
      {"brightness 200 caps", 0, 200, 200, 255}, {"add 30", 1, 30, 240, 255},
      {"add -30", 1, -30, 20, 0},           {"contrast 100 at 128", 2, 100, 128, 128},
      {"contrast 100 at 0", 2, 100, 0, 0},  {"contrast 200 at 200", 2, 200, 200, 255},
      {"contrast 50 at 200", 2, 50, 200, 164},
  };
  for (const auto& c : cases) {
    CEffectImage image(FALSE);
    Uniform(image, 3, 2, c.in);
    LONG progress = -1;
    if (c.kind == 0) image.Brightness(c.amount, 0, &progress);
    if (c.kind == 1) image.Brightness(c.amount, 1, &progress);
    if (c.kind == 2) image.Contrast(c.amount, &progress);
    EXPECT_EQ(image.GetPixel(2, 1), c.out * 0x010101u) << c.name;
    EXPECT_EQ(progress, 100) << c.name;
  }
}

TEST(EffectImageTest, InvertInsideAnEllipticSelectionOnly) {
  CEffectImage image(FALSE);
  Uniform(image, 9, 9, 100);
  image.SelectEllipse(0, 0, 8, 8, 0);
  image.Invert(nullptr);
  HRGN ellipse = CreateEllipticRgn(0, 0, 9, 9);
  int inside = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool in = PtInRegion(ellipse, x, y);
      inside += in;
      EXPECT_EQ(image.GetPixel(x, y), (in ? 155u : 100u) * 0x010101) << x << "," << y;
    }
  DeleteObject(ellipse);
  EXPECT_GT(inside, 0);
  EXPECT_LT(inside, 81);
}

TEST(EffectImageTest, UndoAndRedo) {
  CEffectImage image(TRUE);
  ASSERT_TRUE(image.Create(4, 3, 24));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.SetPixel(x, y, static_cast<DWORD>(x * 40 + y * 7));
  const std::vector<DWORD> start = Pixels(image);
  image.Invert(nullptr);
  const std::vector<DWORD> inverted = Pixels(image);
  ASSERT_NE(inverted, start);
  image.Undo();
  EXPECT_EQ(Pixels(image), start);
  image.Redo();
  EXPECT_EQ(Pixels(image), inverted);
  image.Undo();
  EXPECT_EQ(image.RedoDepth(), 1u);
  image.Brightness(150, 0, nullptr);
  EXPECT_EQ(image.RedoDepth(), 0u);

  // Rebuilding effects record the whole image.
  image.Crop(1, 0, 1, 0);
  EXPECT_EQ(image.GetWidth(), 2);
  image.Undo();
  EXPECT_EQ(image.GetWidth(), 4);
  image.Undo();
  EXPECT_EQ(Pixels(image), start);

  // A selection records only its rectangle.
  image.SelectRect(1, 1, 3, 3, 0);
  image.Invert(nullptr);
  EXPECT_EQ(image.GetPixel(0, 0), start[0]);
  EXPECT_NE(image.GetPixel(1, 1), start[4 + 1]);
  image.Undo();
  EXPECT_EQ(Pixels(image), start);
}

TEST(EffectImageTest, GeometryAndKernels) {
  CEffectImage image(FALSE);
  Uniform(image, 4, 3, 50);
  image.Crop(2, 0, 2, 0);  // left + right equal to the width
  EXPECT_EQ(image.GetWidth(), 4);
  image.Expand(1, 2, 0, 0);
  EXPECT_EQ(image.GetWidth(), 5);
  EXPECT_EQ(image.GetHeight(), 5);
  EXPECT_EQ(image.GetPixel(0, 0), 0u);
  EXPECT_EQ(image.GetPixel(1, 2), 50u * 0x010101);

  CEffectImage flat(FALSE);
  Uniform(flat, 5, 5, 77);
  const std::vector<DWORD> flatPixels = Pixels(flat);
  flat.ApplyKernelPreset(3);
  flat.ApplyKernelPreset(1);
  flat.ApplyKernelPreset(8);
  EXPECT_EQ(Pixels(flat), flatPixels);
  flat.Mosaic(1, nullptr);
  EXPECT_EQ(Pixels(flat), flatPixels);

  // A box blur spreads a single bright pixel as 90 / 9 over its neighbours; borders replicate.
  CEffectImage dot(FALSE);
  Uniform(dot, 5, 5, 0);
  dot.SetPixel(2, 2, 90 * 0x010101);
  dot.ApplyKernelPreset(1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
      EXPECT_EQ(dot.GetPixel(x, y), (near ? 10u : 0u) * 0x010101) << x << "," << y;
    }

  CEffectImage mosaic(FALSE);
  Uniform(mosaic, 3, 3, 0);
  mosaic.SetPixel(0, 0, 40 * 0x010101);
  mosaic.SetPixel(2, 2, 9 * 0x010101);
  mosaic.Mosaic(2, nullptr);
  EXPECT_EQ(mosaic.GetPixel(1, 1), 10u * 0x010101);  // (40 + 0 + 0 + 0) / 4
  EXPECT_EQ(mosaic.GetPixel(2, 2), 9u * 0x010101);   // the remainder block holds one pixel

  CEffectImage turn(FALSE);
  ASSERT_TRUE(turn.Create(2, 1, 24));
  turn.SetPixel(0, 0, 0xA), turn.SetPixel(1, 0, 0xB);
  turn.RotateClockwise();
  ASSERT_EQ(turn.GetWidth(), 1);
  EXPECT_EQ(turn.GetPixel(0, 0), 0xAu);
  EXPECT_EQ(turn.GetPixel(0, 1), 0xBu);
  turn.RotateCounterClockwise();
  EXPECT_EQ(turn.GetPixel(1, 0), 0xBu);
}

TEST(EffectImageTest, RowFiltersShiftsAndColourModel) {
  CEffectImage image(FALSE);
  ASSERT_TRUE(image.Create(3, 1, 24));
  const DWORD row[3] = {90 * 0x010101u, 30 * 0x010101u, 30 * 0x010101u};
  auto reset = [&] {
    for (int x = 0; x < 3; ++x) image.SetPixel(x, 0, row[x]);
  };
  reset();
  image.Emboss(1, 0, nullptr);
  EXPECT_EQ(image.GetPixel(0, 0), 188u * 0x010101);  // (270 - 90) / 3 + 128
  EXPECT_EQ(image.GetPixel(1, 0), 128u * 0x010101);
  EXPECT_EQ(image.GetPixel(2, 0), 128u * 0x010101);
  reset();
  image.SharpenRows(1, nullptr);
  EXPECT_EQ(image.GetPixel(0, 0), 150u * 0x010101);  // 90 + (90 - 30)
  EXPECT_EQ(image.GetPixel(1, 0), 30u * 0x010101);
  reset();
  image.ShiftLeft(1);
  EXPECT_EQ(image.GetPixel(0, 0), row[1]);
  EXPECT_EQ(image.GetPixel(2, 0), 0xFFFFFFu);
  reset();
  image.ShiftRight(2);
  EXPECT_EQ(image.GetPixel(2, 0), row[0]);
  EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFu);

  CEffectImage dot(FALSE);
  Uniform(dot, 5, 5, 0);
  dot.SetPixel(1, 1, 36 * 0x010101);
  dot.BoxBlur(2, nullptr);
  // Windows whose corner is (0..1, 0..1) hold the pixel: 36 / 4 written at corner + (1, 1).
  EXPECT_EQ(dot.GetPixel(1, 1), 9u * 0x010101);
  EXPECT_EQ(dot.GetPixel(2, 2), 9u * 0x010101);
  EXPECT_EQ(dot.GetPixel(3, 3), 0u);
  EXPECT_EQ(dot.GetPixel(0, 0), 0u);  // border stays

  CEffectImage colour(FALSE);
  ASSERT_TRUE(colour.Create(1, 1, 24));
  colour.SetPixel(0, 0, 0xC86400);
  colour.ScaleHueSaturation(100, 0, nullptr);
  EXPECT_EQ(colour.GetPixel(0, 0), 0x646464u);  // lightness (200 + 0) / 2 / 255, back as 100
  int r, g, b;
  HslToRgb(0.0, 0.5, 1.0, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(DibImageTest, GreyChannelsAndAlpha) {
  CDibImage colour;
  ASSERT_TRUE(colour.Create(2, 1, 24));
  colour.SetPixel(0, 0, 0x64C832);  // red 100, green 200, blue 50
  colour.ToGrey();
  ASSERT_EQ(colour.GetBitCount(), 8);
  EXPECT_EQ(colour.GetPixel(0, 0), 153u);  // (3000 + 11800 + 550) / 100
  EXPECT_TRUE(colour.IsGreyPalette());

  CDibImage alpha;
  ASSERT_TRUE(alpha.Create(3, 1, 32));
  alpha.SetPixel(0, 0, 0x01123456), alpha.SetPixel(1, 0, 0xFF123456), alpha.SetPixel(2, 0, 0x00123456);
  EXPECT_EQ(alpha.CountColours(), 1);
  alpha.InvertAlpha();
  EXPECT_EQ(alpha.GetPixel(1, 0), 0x00123456u);

  CDibImage red, green, blue, a;
  ASSERT_TRUE(alpha.SplitChannels(&red, &green, &blue, &a));
  EXPECT_EQ(red.GetPixel(2, 0), 0x12u);
  EXPECT_EQ(blue.GetPixel(2, 0), 0x56u);
  EXPECT_EQ(a.GetPixel(2, 0), 0xFFu);
  CDibImage merged;
  ASSERT_TRUE(merged.MergeChannels(&red, &green, &blue, &a));
  EXPECT_EQ(merged.GetBitCount(), 32);
  EXPECT_EQ(merged.GetPixel(2, 0), alpha.GetPixel(2, 0));
  CDibImage wrongSize;
  ASSERT_TRUE(wrongSize.Create(1, 1, 8));
  ASSERT_TRUE(merged.MergeChannels(&red, &wrongSize, &blue, nullptr));
  EXPECT_EQ(merged.GetPixel(2, 0), 0x120056u);  // the mismatched channel is left out

  CDibImage back;
  Uniform(back, 2, 1, 100);
  CDibImage over;
  ASSERT_TRUE(over.Create(2, 1, 32));
  over.SetPixel(0, 0, 0xFF323232), over.SetPixel(1, 0, 0x00323232);
  back.AlphaBlend(over, 0, 0);
  EXPECT_EQ(back.GetPixel(0, 0), 0x323232u);
  EXPECT_EQ(back.GetPixel(1, 0), 0x646464u);

  CDibImage packed;
  ASSERT_TRUE(packed.Create(1, 1, 24));
  packed.SetPixel(0, 0, 0xFF8040);
  packed.To16Bit();
  EXPECT_EQ(packed.GetPixel(0, 0), 0x7E08u);
  DWORD unused = 1;
  ASSERT_EQ(packed.FindUnusedColour(&unused), 1);
  EXPECT_EQ(unused, 0u);
  packed.SetPixel(0, 0, 0);
  ASSERT_EQ(packed.FindUnusedColour(&unused), 1);
  EXPECT_EQ(unused, 0x000008u);  // value 1: blue 1 << 3

  CDibImage wide;
  Uniform(wide, 2, 1, 7);
  wide.ConvertTo(32);
  EXPECT_EQ(wide.GetBitCount(), 32);
  EXPECT_EQ(wide.GetPixel(1, 0) & 0xFFFFFF, 0x070707u);
}

TEST(EffectImageTest, BlursWarpsAndTransitions) {
  CEffectImage row(FALSE);
  ASSERT_TRUE(row.Create(4, 1, 24));
  const BYTE values[4] = {30, 60, 90, 120};
  for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, values[x] * 0x010101u);
  row.MotionBlur(1, 8, TRUE, nullptr);
  const BYTE expected[4] = {45, 67, 94, 120};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(row.GetPixel(x, 0), expected[x] * 0x010101u) << x;

  CEffectImage picture(FALSE);
  ASSERT_TRUE(picture.Create(4, 4, 24));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, static_cast<DWORD>(0x111111 * (y + 1) + x));
  const std::vector<DWORD> start = Pixels(picture);
  picture.RevealTransition(3, 1, 16);
  picture.RevealTransition(3, 1, 40);  // 40 mod 24 = 16: past the last frame
  picture.BlindsTransition(0, 1, 12);
  EXPECT_EQ(Pixels(picture), start);
  picture.RevealTransition(3, 1, 8);  // half the memory rows: the bottom half of the picture
  EXPECT_EQ(picture.GetPixel(0, 0), 0u);
  EXPECT_EQ(picture.GetPixel(0, 1), 0u);
  EXPECT_EQ(picture.GetPixel(3, 2), start[2 * 4 + 3]);
  EXPECT_EQ(picture.GetPixel(0, 3), start[3 * 4]);

  CEffectImage resized(FALSE);
  Uniform(resized, 4, 2, 9);
  resized.Resize(2, 2, TRUE);
  EXPECT_EQ(resized.GetWidth(), 2);
  EXPECT_EQ(resized.GetHeight(), 1);
  EXPECT_EQ(resized.GetPixel(1, 0), 9u * 0x010101);

  CEffectImage turned(FALSE);
  Uniform(turned, 10, 10, 200);
  turned.RotateDegrees(45);
  EXPECT_EQ(turned.GetWidth(), 15);
  EXPECT_EQ(turned.GetHeight(), 15);
  EXPECT_EQ(turned.GetPixel(0, 0), 0u);
  EXPECT_EQ(turned.GetPixel(7, 7), 200u * 0x010101);

  CEffectImage moving(FALSE);
  Uniform(moving, 3, 1, 0);
  moving.SetPixel(0, 0, 0x123456);
  moving.SelectRect(0, 0, 1, 1, 0);
  moving.MoveSelection(1, 0, FALSE);
  EXPECT_EQ(moving.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(moving.GetPixel(1, 0), 0x123456u);
  RECT sel;
  moving.GetSelectionRect(&sel);
  EXPECT_EQ(sel.left, 1);

  CEffectImage pinched(FALSE);
  Uniform(pinched, 9, 9, 60);
  pinched.Pinch(50, nullptr);
  pinched.Cylinder();
  pinched.Wave(50, 2, nullptr);
  EXPECT_EQ(pinched.GetWidth(), 9);
}

}  // namespace
