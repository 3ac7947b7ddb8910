// Icons and metafiles through the picture loader: each file is written here from its format,
// loaded with LoadFromFile and checked at a few pixels; damaged files load nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "MetafileWriter.h"
#include "imaging/Picture.h"
#include "imaging/TransBitmap.h"
#include "platform/user/Paint.h"

namespace {

using namespace metafile_writer;

// The background handed to LoadFromFile; a probe expecting it checks a pixel that nothing drew or
// that an icon mask cleared, and no shape here draws this colour.
constexpr COLORREF kBack = RGB(1, 2, 3);
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

// An icon file of 24-bit images with an AND mask, each image one colour (0xRRGGBB); pixels of
// columns below `clearColumns` are masked out.
Bytes MakeIcon(const std::vector<std::pair<int, std::uint32_t>>& images, int clearColumns) {
  // Six-byte directory header (a zero, type 1, the image count), then one 16-byte entry per image,
  // then the image data in the same order.
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  std::vector<Bytes> dibs;
  for (const auto& [side, colour] : images) {
    Bytes d;
    // Header size 40, width, and twice the height, because an icon image's height counts its
    // colour rows and its mask rows together.
    for (std::uint32_t f : {40u, static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side * 2)})
      Put32(d, f);
    Put16(d, 1);
    Put16(d, 24);
    // Six zero fields complete the 40 bytes: 4 + 4 + 4 + 2 + 2 + 24.
    for (int i = 0; i < 6; ++i) Put32(d, 0);
    // Rows pad to four bytes: a 16-pixel image has colour rows of 48 bytes and mask rows of (16 +
    // 31) / 32 * 4 = 4 bytes; a 48-pixel one has 144 and 8.
    const int stride = (side * 3 + 3) / 4 * 4, maskStride = (side + 31) / 32 * 4;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // Lowest byte first, so 0xRRGGBB goes out blue, green, red, the order of a 24-bit pixel.
        d.push_back(static_cast<std::uint8_t>(colour));
        d.push_back(static_cast<std::uint8_t>(colour >> 8));
        d.push_back(static_cast<std::uint8_t>(colour >> 16));
      }
      d.resize(d.size() + static_cast<std::size_t>(stride - side * 3));
    }
    for (int y = 0; y < side; ++y) {
      Bytes row(static_cast<std::size_t>(maskStride), 0);
      // Column 0 is the top bit of the first byte; with clearColumns 8 that byte becomes 0xFF, and
      // the set AND bits let the background show through.
      for (int x = 0; x < clearColumns && x < side; ++x)
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      d.insert(d.end(), row.begin(), row.end());
    }
    dibs.push_back(d);
  }
  // Data begins after the header and every entry: 6 + 16 * 3 = 54 for three images.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // Width and height bytes, then a zero colour count and a zero reserved byte.
    out.push_back(static_cast<std::uint8_t>(images[i].first));
    out.push_back(static_cast<std::uint8_t>(images[i].first));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, static_cast<std::uint32_t>(dibs[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(dibs[i].size());
  }
  for (const Bytes& d : dibs) out.insert(out.end(), d.begin(), d.end());
  return out;
}

// Red rectangle, blue ellipse, green line across: on a 100 x 50 picture at 1000 x 500 units.
Bytes PlaceableWmf() {
  WmfWriter w;
  // The record at 0x01F0 frees slot 0 while brush 2 stays selected, so the next create lands in
  // slot 0 again.
  w.Record(0x0103, {8})  // anisotropic
      .Record(0x020B, {0, 0})
      .Record(0x020C, {500, 1000})
      .Record(0x02FC, {0, 0x00FF, 0, 0})  // brush 0: red
      .Record(0x02FA, {5, 0, 0, 0, 0})    // pen 1: none
      .Record(0x012D, {0})
      .Record(0x012D, {1})
      .Record(0x041B, {400, 500, 100, 100})  // bottom, right, top, left
      .Record(0x02FC, {0, 0, 0x00FF, 0})     // brush 2: blue
      .Record(0x012D, {2})
      .Record(0x01F0, {0})
      .Record(0x0418, {400, 900, 100, 600})
      .Record(0x02FA, {0, 0, 0, 0xFF00, 0})  // pen 0 again, the lowest free slot: green
      .Record(0x012D, {0})
      .Record(0x0214, {450, 0})  // y, x
      .Record(0x0213, {450, 1000});
  // The header's 1000 x 500 units must load as 100 x 50 pixels, which the first case checks.
  return w.Finish(true, 1000, 500, 960);
}

// The same picture in 1:1 units with no placeable header; its window gives its size.
Bytes PlainWmf() {
  WmfWriter w;
  w.Record(0x020B, {0, 0})
      .Record(0x020C, {50, 100})
      .Record(0x02FC, {0, 0x00FF, 0, 0})
      .Record(0x012D, {0})
      .Record(0x02FA, {5, 0, 0, 0, 0})
      .Record(0x012D, {1})
      .Record(0x041B, {40, 50, 10, 10})
      .Record(0x02FC, {0, 0, 0x00FF, 0})
      .Record(0x012D, {2})
      .Record(0x0324, {3, 60, 10, 90, 10, 75, 40})  // a triangle with its top edge along row 10
      .Record(0x02FA, {0, 0, 0, 0xFF00, 0})
      .Record(0x012D, {3})
      .Record(0x0325, {2, 0, 45, 100, 45});
  // No placeable header is written; the damaged-file test cuts 20 bytes off the end of this file.
  return w.Finish(false);
}

// The same picture as an enhanced metafile, with records the drawing layer has no call for
// between the shapes.
Bytes Emf() {
  // Brushes go in slots 1 and 2 and the pen in slot 3; the gradient fill and the comment sit
  // between the shapes, so drawing must continue after them.
  EmfWriter e;
  e.Record(39, {1, 0, 0x0000FF, 0})  // brush 1: red
      .Record(37, {1})
      .Record(37, {0x80000008u})  // the stock null pen
      .Record(43, {10, 10, 50, 40})
      .Record(118, {0, 0, 100, 50, 2, 1, 1, 0, 0})  // a gradient fill
      .Record(39, {2, 0, 0xFF0000, 0})              // brush 2: blue
      .Record(37, {2})
      .Record(40, {1})
      .Record(70, {4, 0x12345678})  // a comment
      .Record(42, {60, 10, 90, 40})
      .Record(95, {3, 0, 0, 0, 0, PS_GEOMETRIC | PS_SOLID, 1, BS_SOLID, 0x00FF00, 0, 0})
      .Record(37, {3})
      .Poly16(87, {0, 45, 100, 45});
  // A frame of 2646 x 1323 hundredths of a millimetre, which the cases expect to load as 100 x 50
  // pixels.
  return e.Finish(2646, 1323);
}

struct Probe {
  int x, y;
  COLORREF want;
};

// Selects the picture's bitmap into a screen-compatible memory DC to read one pixel, and puts the
// old object back before deleting that DC.
COLORREF PixelAt(const CPictureBitmap& picture, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, picture.GetSafeHandle());
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return c;
}

// For the placeable file, units divide by 10: the rectangle covers 10..50 x 10..40, the ellipse
// 60..90 x 10..40, and the line runs along row 45. (30, 44) lies between the rectangle and the
// line, and (95, 48) lies off every shape.
const std::vector<Probe> kShapes = {
    {30, 25, kRed},  {11, 11, kRed},   {75, 25, kBlue}, {5, 5, kBack},
    {55, 25, kBack}, {50, 45, kGreen}, {95, 48, kBack}, {30, 44, kBack},
};

TEST(MetafilePictureTest, FilesLoadAndDrawAtTheirOwnSize) {
  const struct {
    const char* name;
    const char* file;
    Bytes bytes;
    int width, height;
    std::vector<Probe> probes;
  } cases[] = {
      {"placeable metafile scaled from its units", "p.wmf", PlaceableWmf(), 100, 50, kShapes},
      {"metafile without a placeable header",
       "plain.wmf",
       PlainWmf(),
       100,
       50,
       {{30, 25, kRed}, {75, 12, kBlue}, {62, 30, kBack}, {5, 5, kBack}, {50, 45, kGreen}, {95, 25, kBack}}},
      {"enhanced metafile past records it cannot draw", "e.emf", Emf(), 100, 50, kShapes},
      {"enhanced metafile with a bitmap stretched upright",
       "b.emf",
       EmfWriter().StretchDib(0, 0, 100, 50, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}}).Finish(2646, 1323),
       100,
       50,
       {{10, 10, kRed}, {90, 10, kGreen}, {10, 40, kBlue}, {90, 40, RGB(255, 255, 255)}}},
      {"icon: the image for 32 pixels, masked columns show the background",
       "i.ico",
       MakeIcon({{16, 0x0000FF}, {32, 0xFF0000}, {48, 0x00FF00}}, 8),
       32,
       32,
       {{0, 0, kBack}, {7, 31, kBack}, {8, 0, kRed}, {31, 31, kRed}}},
  };
  // An ASSERT failure returns from the whole test, so the cases after it are not run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ScratchDir::Write(dir.File(c.file), c.bytes);
    CTransBitmap bitmap;
    // The icon case expects the 32-pixel image from the 16, 32 and 48 sizes: only that one is red.
    ASSERT_TRUE(bitmap.LoadFromFile(dir.File(c.file).c_str(), kBack));
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, c.height);
    for (const Probe& p : c.probes) EXPECT_EQ(PixelAt(bitmap, p.x, p.y), p.want) << p.x << "," << p.y;
  }
}

// Each damaged byte string must be refused twice, from memory by PictureFromMemory and from a file
// by LoadFromFile.
TEST(MetafilePictureTest, DamagedFilesLoadNothing) {
  const Bytes wmf = PlaceableWmf(), plain = PlainWmf(), emf = Emf();
  const Bytes icon = MakeIcon({{16, 0x0000FF}}, 0);
  const auto cut = [](const Bytes& b, std::size_t keep) {
    return Bytes(b.begin(), b.begin() + static_cast<long>(keep));
  };
  // Overwrites `bytes` bytes at `at` with v, lowest byte first. Offset 18 of the icon is the first
  // image's data offset: 0xFFFF points far past the 894-byte file. Offset 4 is the image count.
  const auto with = [](Bytes b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  // Only a rectangle record and no window records, so nothing in the file gives a size.
  WmfWriter noExtent;
  noExtent.Record(0x041B, {40, 50, 10, 10});
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"icon cut in its image", cut(icon, icon.size() / 2)},
      {"icon image past the end", with(icon, 18, 0xFFFF, 4)},
      {"icon without images", with(icon, 4, 0, 2)},
      {"placeable metafile cut before its end record", cut(wmf, wmf.size() - 6)},
      {"placeable metafile cut in its header", cut(wmf, 30)},
      {"placeable metafile of no units per inch", with(wmf, 14, 0, 2)},
      {"metafile record of no length", with(wmf, 22 + 18, 0, 4)},
      {"metafile record past the end", with(wmf, 22 + 18, 0x7FFFFFFF, 4)},
      {"plain metafile cut", cut(plain, plain.size() - 20)},
      {"plain metafile that gives no size", noExtent.Finish(false)},
      {"enhanced metafile cut before its end record", cut(emf, emf.size() - 20)},
      {"enhanced metafile cut in its header", cut(emf, 60)},
      {"enhanced metafile record past the end", with(emf, 88 + 4, 0x1000, 4)},
      {"enhanced metafile record of an odd length", with(emf, 88 + 4, 22, 4)},
      {"enhanced metafile with an empty frame", with(emf, 32, 0, 4)},
      {"enhanced metafile without a reference device", with(emf, 80, 0, 4)},
  };
  // One scratch directory serves every case; the file "damaged" is rewritten each time.
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPicture* picture = PictureFromMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(picture, nullptr);
    // A wrongly accepted picture is released so that the failure doesn't leak it.
    if (picture) picture->Release();
    ScratchDir::Write(dir.File("damaged"), c.bytes);
    CTransBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromFile(dir.File("damaged").c_str(), kBack), 0);
  }
}

}  // namespace
