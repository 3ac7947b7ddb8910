// What loading a picture costs beside what it shows: a file too large for any reader is refused
// unread, a GIF holds memory only for the rows its data fills, a JPEG decodes no more pixels than
// the size it is drawn at, and an icon decodes once into the form it draws in, its pixels those the
// icon itself draws. Memory is what this thread's operator new holds at most (DIB sections
// included), never a clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GifTestFiles.h"
#include "ImagingTestSupport.h"
#include "imaging/JpegFile.h"
#include "imaging/Picture.h"
#include "imaging/TransBitmap.h"
#include "platform/user/Paint.h"
#include "tests/imaging/AllocationProbe.h"
#include "tests/imaging/IconFiles.h"
#include "tests/platform/PngWriter.h"

namespace {

using namespace icon_files;

constexpr COLORREF kBack = RGB(1, 2, 3);

// The 32-bit words of a picture's section.
std::vector<std::uint32_t> SectionWords(HBITMAP bitmap) {
  DIBSECTION ds{};
  if (GetObject(bitmap, sizeof ds, &ds) != static_cast<int>(sizeof ds) || ds.dsBm.bmBitsPixel != 32)
    return {};
  const auto* px = static_cast<const std::uint32_t*>(ds.dsBm.bmBits);
  return {px, px + static_cast<std::size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmHeight};
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// ---- Files larger than any picture.

TEST(PictureCostTest, AFileLargerThanAnyPictureIsRefusedUnread) {
  ScratchDir dir;
  const std::string path = dir.File("huge.bmp");
  // A BMP header stating 16384 x 16384 at 32 bits, then a hole up to one byte past the bound.
  Bytes head = {'B', 'M'};
  for (std::uint32_t v : {0u, 0u, 54u, 40u, 16384u, 16384u, 1u | (32u << 16), 0u, 0u, 0u, 0u, 0u, 0u})
    Put32(head, v);
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMostPictureFileBytes + 1)), 0);
  ::close(fd);
  AllocationProbe probe;
  CTransBitmap bitmap;
  EXPECT_EQ(bitmap.LoadFromFile(path.c_str(), kBack), 0);
  EXPECT_LT(probe.Peak(), std::size_t{1} << 20);
}

// ---- GIF pictures.

// The bytes of a GIF of one image on its screen, with the screen's and the image's sides set to
// what the header then states.
Bytes Restated(Bytes gif, int width, int height) {
  const std::size_t image = 6 + 7 + 6;  // header, screen, 2-entry colour table
  EXPECT_EQ(gif.at(image), 0x2C);
  for (std::size_t at : {std::size_t{6}, image + 5}) {
    gif.at(at) = static_cast<std::uint8_t>(width);
    gif.at(at + 1) = static_cast<std::uint8_t>(width >> 8);
    gif.at(at + 2) = static_cast<std::uint8_t>(height);
    gif.at(at + 3) = static_cast<std::uint8_t>(height >> 8);
  }
  return gif;
}

TEST(PictureCostTest, AGifHoldsMemoryOnlyForTheRowsItsDataFills) {
  const std::vector<std::uint32_t> palette = {0x000000, 0xFFFFFF};
  const Bytes onePixel = MakeGif({1, 1, 0, 0, 1, 1, false, NO_TRANSPARENT_COLOR, palette, {1}});
  const Bytes twoRows =
      MakeGif({8192, 2, 0, 0, 8192, 2, false, NO_TRANSPARENT_COLOR, palette, Bytes(2 * 8192, 1)});
  EXPECT_LE(onePixel.size(), 40u);
  const struct {
    const char* name;
    Bytes gif;
  } cut[] = {
      {"a pixel's data stating 8192 x 8192", Restated(onePixel, 8192, 8192)},
      {"two rows' data stating 8192 x 8192", Restated(twoRows, 8192, 8192)},
  };
  for (const auto& c : cut) {
    SCOPED_TRACE(c.name);
    AllocationProbe probe;
    CPicture* picture = PictureFromMemory(c.gif.data(), c.gif.size());
    EXPECT_EQ(picture, nullptr);
    if (picture != nullptr) picture->Release();
    EXPECT_LT(probe.Peak(), std::size_t{256} << 10);
  }

  // A whole white picture: its indices and its section, never a second copy of its pixels.
  const int side = 1024;
  const Bytes white = MakeGif({side, side, 0, 0, side, side, false, NO_TRANSPARENT_COLOR, palette,
                               Bytes(static_cast<std::size_t>(side) * side, 1)});
  const std::size_t section = static_cast<std::size_t>(side) * side * 4;
  AllocationProbe probe;
  CPicture* picture = PictureFromMemory(white.data(), white.size());
  ASSERT_NE(picture, nullptr);
  EXPECT_LT(probe.Peak(), section + section / 4 + (std::size_t{64} << 10));
  const std::vector<std::uint32_t> words = SectionWords(picture->Bitmap());
  picture->Release();
  ASSERT_EQ(words.size(), static_cast<std::size_t>(side) * side);
  EXPECT_EQ(words.front(), 0xFFFFFFFFu);
  EXPECT_EQ(words.back(), 0xFFFFFFFFu);
}

// ---- JPEG pictures.

// Packed RGB rows of a picture in four quadrants: red, green / blue, white.
std::vector<BYTE> Quadrants(UINT width, UINT height) {
  std::vector<BYTE> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      const bool right = x >= width / 2, low = y >= height / 2;
      const COLORREF c =
          low ? (right ? RGB(255, 255, 255) : RGB(0, 0, 255)) : (right ? RGB(0, 255, 0) : RGB(255, 0, 0));
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  return rgb;
}

Bytes Jpeg(const std::vector<BYTE>& rgb, UINT width, UINT height, bool colour) {
  Bytes out(rgb.size() + 65536);
  const int n = JpegFile::EncodeToMemory(out.data(), static_cast<UINT>(out.size()), rgb.data(), width, height,
                                         colour ? TRUE : FALSE, 90);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

void ExpectNear(COLORREF got, COLORREF want, const char* where) {
  EXPECT_NEAR(GetRValue(got), GetRValue(want), 12) << where;
  EXPECT_NEAR(GetGValue(got), GetGValue(want), 12) << where;
  EXPECT_NEAR(GetBValue(got), GetBValue(want), 12) << where;
}

TEST(PictureCostTest, AJpegDrawnSmallerDecodesNoMorePixelsThanCoverTheSizeDrawn) {
  const UINT width = 2048, height = 1024;
  const Bytes jpeg = Jpeg(Quadrants(width, height), width, height, true);
  ASSERT_FALSE(jpeg.empty());
  // The smallest of the scales 1/8 ... 8/8 at which the picture still covers the size drawn.
  const struct {
    int w, h;
    std::size_t decodedW, decodedH;
  } cases[] = {
      {256, 128, 256, 128}, {257, 128, 512, 256},  {300, 100, 512, 256},
      {100, 200, 512, 256}, {1500, 20, 1536, 768}, {3000, 2000, 2048, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(c.w, c.h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    {
      AllocationProbe probe;
      CPicture* picture = PictureFromMemory(jpeg.data(), jpeg.size());
      ASSERT_NE(picture, nullptr);
      EXPECT_TRUE(picture->Render(dc, c.w, c.h));
      picture->Release();
      EXPECT_LE(probe.Peak(), c.decodedW * c.decodedH * 4 + jpeg.size() + (std::size_t{64} << 10));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ExpectNear(PixelOf(target, c.w / 4, c.h / 4), RGB(255, 0, 0), "top left");
    ExpectNear(PixelOf(target, 3 * c.w / 4, c.h / 4), RGB(0, 255, 0), "top right");
    ExpectNear(PixelOf(target, c.w / 4, 3 * c.h / 4), RGB(0, 0, 255), "bottom left");
    ExpectNear(PixelOf(target, 3 * c.w / 4, 3 * c.h / 4), RGB(255, 255, 255), "bottom right");
    DeleteObject(target);
  }
}

// Small pictures too, where a smaller scale rounded up would give the same size.
TEST(PictureCostTest, AJpegLoadedAtItsOwnSizeHasTheFileDecodersPixels) {
  std::uint32_t seed = 7;
  const struct { UINT w, h; } sizes[] = {{37, 23}, {3, 2}, {9, 1}};
  for (const auto& size : sizes) {
    std::vector<BYTE> noise(static_cast<std::size_t>(size.w) * size.h * 3);
    for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
    for (const bool colour : {true, false}) {
      SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) +
                   (colour ? ", colour" : ", grey"));
      ScratchDir dir;
      const std::string path = dir.File("noise.jpg");
      ScratchDir::Write(path, Jpeg(noise, size.w, size.h, colour));
      UINT w = 0, h = 0;
      std::unique_ptr<BYTE[]> rgb(JpegFile::ReadToRgb(path.c_str(), &w, &h));
      ASSERT_TRUE(rgb);
      CTransBitmap bitmap;
      ASSERT_TRUE(bitmap.LoadFromFile(path.c_str(), kBack));
      BITMAP bm{};
      bitmap.GetBitmap(&bm);
      ASSERT_EQ(bm.bmWidth, static_cast<LONG>(size.w));
      ASSERT_EQ(bm.bmHeight, static_cast<LONG>(size.h));
      for (UINT y = 0; y < h; ++y) {
        for (UINT x = 0; x < w; ++x) {
          const BYTE* p = rgb.get() + (static_cast<std::size_t>(y) * w + x) * 3;
          ASSERT_EQ(PixelOf(bitmap.GetSafeHandle(), static_cast<int>(x), static_cast<int>(y)),
                    RGB(p[0], p[1], p[2]))
              << x << "," << y;
        }
      }
    }
  }
}

// ---- Icons.

Bytes PngIcon(int colourType, int depth, const std::vector<std::uint8_t>& paletteAlpha, bool clear,
              std::uint32_t seed) {
  png_writer::PngSpec spec;
  spec.width = 9;
  spec.height = 5;
  spec.colourType = colourType;
  spec.depth = depth;
  if (colourType == PNG_COLOR_TYPE_PALETTE) spec.palette.assign(1u << depth, png_color{10, 200, 30});
  for (std::size_t i = 0; i < spec.palette.size(); ++i) spec.palette[i].red = static_cast<png_byte>(i * 37);
  spec.paletteAlpha = paletteAlpha;
  for (int y = 0; y < spec.height; ++y) {
    std::vector<std::uint8_t> row(png_writer::RowBytes(spec));
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i] = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
      if (clear && i % 4 == 3) row[i] = 0;
    }
    spec.rows.push_back(row);
  }
  const std::string png = png_writer::WritePng(spec);
  return IconOf(Bytes(png.begin(), png.end()), 9, 32);
}

// What the icon handle gives for the file: its colour and mask bitmaps, each pixel weighed by the
// icon's own alpha, or by the mask where it has none, as drawing it over nothing shows it.
std::vector<std::uint32_t> WhatTheIconDraws(const Bytes& ico) {
  HICON icon = GdiLoadIconMemorySized(ico.data(), ico.size(), 32, 32);
  if (icon == nullptr) return {};
  ICONINFO info{};
  EXPECT_TRUE(GetIconInfo(icon, &info));
  DestroyIcon(icon);
  BITMAP bm{};
  GetObject(info.hbmColor, sizeof bm, &bm);
  const std::size_t count = static_cast<std::size_t>(bm.bmWidth) * bm.bmHeight;
  std::vector<std::uint32_t> colour(count), mask(count);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetDIBits(nullptr, info.hbmColor, 0, bm.bmHeight, colour.data(), &bi, DIB_RGB_COLORS),
            bm.bmHeight);
  EXPECT_EQ(GetDIBits(nullptr, info.hbmMask, 0, bm.bmHeight, mask.data(), &bi, DIB_RGB_COLORS), bm.bmHeight);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  bool ownAlpha = false;
  for (std::uint32_t c : colour) ownAlpha = ownAlpha || (c >> 24) != 0;
  std::vector<std::uint32_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t a = (mask[i] & 0xFFFFFF) != 0 ? 0 : ownAlpha ? colour[i] >> 24 : 255;
    out[i] = a << 24;
    for (int shift = 0; shift < 24; shift += 8) out[i] |= (((colour[i] >> shift) & 0xFF) * a / 255) << shift;
  }
  return out;
}

TEST(PictureCostTest, AnIconLoadsWithThePixelsTheIconDraws) {
  const struct {
    const char* name;
    Bytes ico;
  } cases[] = {
      {"PNG with alpha", PngIcon(PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, false, 1)},
      {"PNG without alpha", PngIcon(PNG_COLOR_TYPE_RGB, 8, {}, false, 2)},
      {"PNG palette with alpha for some entries",
       PngIcon(PNG_COLOR_TYPE_PALETTE, 4, {0, 90, 255, 3}, false, 3)},
      {"PNG clear all over", PngIcon(PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, true, 4)},
      {"32-bit DIB with alpha", IconOf(IconDib({7, 5, 32, true, false, true}, 5), 7, 32)},
      {"32-bit DIB without alpha, masked", IconOf(IconDib({7, 5, 32, false, false, true}, 6), 7, 32)},
      {"24-bit DIB, masked", IconOf(IconDib({7, 5, 24, false, false, true}, 7), 7, 24)},
      {"24-bit DIB without its mask", IconOf(IconDib({7, 5, 24, false, false, false}, 8), 7, 24)},
      {"24-bit DIB top-down", IconOf(IconDib({7, 5, 24, false, true, true}, 9), 7, 24)},
      {"16-bit DIB, masked", IconOf(IconDib({7, 5, 16, false, false, true}, 10), 7, 16)},
      {"8-bit DIB, masked", IconOf(IconDib({7, 5, 8, false, false, true}, 11), 7, 8)},
      {"4-bit DIB, masked", IconOf(IconDib({33, 3, 4, false, false, true}, 12), 33, 4)},
      {"1-bit DIB, masked", IconOf(IconDib({33, 3, 1, false, false, true}, 13), 33, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> want = WhatTheIconDraws(c.ico);
    ASSERT_FALSE(want.empty());
    CPicture* picture = PictureFromMemory(c.ico.data(), c.ico.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->Transparent());
    EXPECT_EQ(SectionWords(picture->Bitmap()), want);
    picture->Release();
  }
}

TEST(PictureCostTest, AnIconDecodesOnceIntoTheFormItDrawsIn) {
  const Bytes png = PngStatingALargePicture(4096);
  EXPECT_LT(png.size(), 16384u);
  const struct {
    const char* name;
    Bytes ico;
    int side;
  } cases[] = {
      {"a small PNG stating 4096 x 4096", IconOf(png, 0, 32), 4096},
      {"a 32-bit DIB of 2048 x 2048 with alpha",
       IconOf(IconDib({2048, 2048, 32, true, false, true}, 21), 0, 32), 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t picture = static_cast<std::size_t>(c.side) * c.side * 4;
    AllocationProbe probe;
    CPicture* decoded = PictureFromMemory(c.ico.data(), c.ico.size());
    ASSERT_NE(decoded, nullptr);
    // Decoded once: the section alone.
    EXPECT_LT(probe.Peak(), picture + picture / 16);
    CTransBitmap bitmap;
    EXPECT_TRUE(bitmap.RenderPicture(decoded, kBack));
    decoded->Release();
    // Drawn over the background: the section and the bitmap that keeps the result.
    EXPECT_LT(probe.Peak(), 2 * picture + picture / 16);
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, c.side);
    EXPECT_EQ(bm.bmHeight, c.side);
  }
}

}  // namespace
