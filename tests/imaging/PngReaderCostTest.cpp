// What the layer's PNG readers cost beside what they keep: an image file's bitmap, an icon and the
// clipboard's packed DIB each decode a PNG once, straight into the form they keep, and the PNG the
// clipboard offers of a packed DIB is written from the DIB's own rows. Memory is what this thread's
// operator new holds at most (DIB sections included), never a clock; the pixels are those of the
// longer ways the readers went before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/display/ClipboardImage.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PackedDib.h"
#include "platform/gdi/PngImage.h"
#include "tests/imaging/AllocationProbe.h"
#include "tests/imaging/IconFiles.h"

namespace {

using namespace icon_files;
using png_writer::Noise;
using png_writer::PngSpec;
using png_writer::WithPaletteAlpha;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// ---- Costs.

TEST(PngReaderCostTest, EachReaderDecodesAPngOnceIntoTheFormItKeeps) {
  constexpr int kSide = 2048;
  const Bytes png = PngStatingALargePicture(kSide);
  const Bytes ico = IconOf(png, 0, 32);
  EXPECT_LT(png.size(), 8192u);
  const std::size_t words = std::size_t{kSide} * kSide * 4;
  const struct {
    const char* name;
    std::function<bool()> read;
  } readers[] = {
      {"an image file's bitmap",
       [&] {
         HBITMAP b = GdiLoadBitmapMemory(png.data(), png.size());
         return b != nullptr && DeleteObject(b);
       }},
      {"an icon of a PNG file",
       [&] {
         HICON icon = GdiLoadIconMemory(png.data(), png.size());
         return icon != nullptr && DestroyIcon(icon);
       }},
      {"an icon of an icon file holding a PNG",
       [&] {
         HICON icon = GdiLoadIconMemory(ico.data(), ico.size());
         return icon != nullptr && DestroyIcon(icon);
       }},
      {"the clipboard's packed DIB of a PNG another program offers",
       [&] { return PackedDibOfImage(Text(png)).size() == sizeof(BITMAPINFOHEADER) + words; }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    const std::uint64_t decodes = gdi::PngDecodesStarted();
    AllocationProbe probe;
    EXPECT_TRUE(r.read());
    EXPECT_EQ(gdi::PngDecodesStarted() - decodes, 1u);
    // The form kept, 4 bytes a pixel, and rows' worth beside it.
    EXPECT_LT(probe.Peak(), words + words / 16);
  }
}

TEST(PngReaderCostTest, ThePngOfAPackedDibIsWrittenFromItsOwnRows) {
  constexpr int kSide = 2048;
  const std::string dib = PackedDibOfImage(Text(PngStatingALargePicture(kSide)));
  ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + std::size_t{kSide} * kSide * 4);
  AllocationProbe probe;
  const std::string png = PngOfPackedDib(dib);
  EXPECT_LT(png.size(), dib.size() / 64);
  EXPECT_LT(probe.Peak(), dib.size() / 16);
  HBITMAP back = GdiLoadBitmapMemory(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  BITMAP bm{};
  GetObject(back, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, kSide);
  EXPECT_EQ(bm.bmHeight, kSide);
  DeleteObject(back);
}

// ---- The pixels.

struct PngCase {
  const char* name;
  PngSpec spec;
};

std::vector<PngCase> PngKinds() {
  return {
      {"rgba 8", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1)},
      {"rgba 16", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 2)},
      {"rgb 8", Noise(PNG_COLOR_TYPE_RGB, 8, false, 3)},
      {"grey and alpha 8", Noise(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 4)},
      {"grey 2", Noise(PNG_COLOR_TYPE_GRAY, 2, false, 5)},
      {"palette 4 with alpha for some entries",
       WithPaletteAlpha(Noise(PNG_COLOR_TYPE_PALETTE, 4, false, 6), {0, 128, 255, 7})},
      {"rgba 8 interlaced", Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 7)},
  };
}

std::vector<std::uint32_t> SectionWords(HBITMAP bitmap) {
  DIBSECTION ds{};
  if (GetObject(bitmap, sizeof ds, &ds) != static_cast<int>(sizeof ds) || ds.dsBm.bmBitsPixel != 32) return {};
  const auto* px = static_cast<const std::uint32_t*>(ds.dsBm.bmBits);
  return {px, px + static_cast<std::size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmHeight};
}

// Top-down 32-bit words of any bitmap.
std::vector<std::uint32_t> Words(HBITMAP bitmap) {
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(bm.bmWidth) * bm.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), out.data(), &bi, DIB_RGB_COLORS),
            bm.bmHeight);
  return out;
}

std::uint32_t Premultiplied(std::uint32_t straight) {
  const std::uint32_t a = straight >> 24;
  return (a << 24) | (gdi::PremultipliedChannel(a, (straight >> 16) & 0xFF) << 16) |
         (gdi::PremultipliedChannel(a, (straight >> 8) & 0xFF) << 8) | gdi::PremultipliedChannel(a, straight & 0xFF);
}

// An icon keeps the file's own colours beside their alpha: weighed by it, they are the picture's
// premultiplied words; opaque, they are those words; an 8-bit RGBA file's are its bytes.
TEST(PngReaderCostTest, AnIconOfAPngKeepsItsStraightColours) {
  for (const PngCase& c : PngKinds()) {
    SCOPED_TRACE(c.name);
    const std::string file = png_writer::WritePng(c.spec);
    ASSERT_FALSE(file.empty());
    HBITMAP section = GdiLoadBitmapMemory(file.data(), file.size());
    ASSERT_NE(section, nullptr);
    const std::vector<std::uint32_t> premultiplied = SectionWords(section);
    DeleteObject(section);
    for (const Bytes& bytes : {Bytes(file.begin(), file.end()), IconOf(Bytes(file.begin(), file.end()), 13, 32)}) {
      HICON icon = GdiLoadIconMemory(bytes.data(), bytes.size());
      ASSERT_NE(icon, nullptr);
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(icon, &info));
      DestroyIcon(icon);
      const std::vector<std::uint32_t> straight = Words(info.hbmColor), mask = Words(info.hbmMask);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      ASSERT_EQ(straight.size(), premultiplied.size());
      for (std::size_t i = 0; i < straight.size(); ++i) {
        EXPECT_EQ(mask[i] & 0xFFFFFF, 0u) << "a pixel masked out: " << i;
        EXPECT_EQ(Premultiplied(straight[i]), premultiplied[i]) << i;
        if (straight[i] >> 24 == 255) {
          EXPECT_EQ(straight[i], premultiplied[i]) << i;
        }
        if (straight[i] >> 24 == 0) {
          EXPECT_EQ(straight[i], 0u) << i;
        }
      }
      if (c.spec.colourType != PNG_COLOR_TYPE_RGB_ALPHA || c.spec.depth != 8 || c.spec.interlaced) continue;
      for (std::size_t i = 0; i < straight.size(); ++i) {
        const std::uint8_t* p = c.spec.rows[i / c.spec.width].data() + 4 * (i % c.spec.width);
        const std::uint32_t want =
            p[3] == 0 ? 0
                      : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        EXPECT_EQ(straight[i], want) << i;
      }
    }
  }
}

// The clipboard's packed DIB of a PNG is the bottom-up DIB of the picture's bitmap, byte for byte.
TEST(PngReaderCostTest, TheClipboardsPackedDibOfAPngIsThatOfItsBitmap) {
  for (const PngCase& c : PngKinds()) {
    SCOPED_TRACE(c.name);
    const std::string file = png_writer::WritePng(c.spec);
    ASSERT_FALSE(file.empty());
    HBITMAP bitmap = GdiLoadBitmapMemory(file.data(), file.size());
    ASSERT_NE(bitmap, nullptr);
    HGLOBAL mem = PackedDibFromBitmap(bitmap);
    DeleteObject(bitmap);
    ASSERT_NE(mem, nullptr);
    const auto* block = static_cast<const char*>(GlobalLock(mem));
    const std::string want(block, GlobalSize(mem));
    GlobalUnlock(mem);
    GlobalFree(mem);
    EXPECT_EQ(PackedDibOfImage(file), want);
  }
  // Damaged or stating too much: nothing.
  const std::string whole = png_writer::WritePng(Noise(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 30));
  EXPECT_EQ(PackedDibOfImage(whole.substr(0, whole.size() - 30)), "");
  EXPECT_EQ(PackedDibOfImage(Text(PngStatingALargePicture(8))).size(), sizeof(BITMAPINFOHEADER) + 8 * 8 * 4);
}

// A packed DIB of `bits` of seeded noise: header (top-down with a negative height), masks for bit
// fields, a full colour table up to 8 bits, rows.
std::string NoiseDib(int width, int height, int bits, DWORD compression, bool topDown, std::uint32_t seed) {
  const auto next = [&seed] { return static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16); };
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, static_cast<WORD>(bits),
                     compression, 0, 0, 0, 0, 0};
  std::string dib(reinterpret_cast<const char*>(&h), sizeof h);
  if (compression == BI_BITFIELDS) {
    const DWORD masks[3] = {bits == 16 ? 0xF800u : 0x3FF00000u, bits == 16 ? 0x07E0u : 0x000FFC00u,
                            bits == 16 ? 0x001Fu : 0x000003FFu};
    dib.append(reinterpret_cast<const char*>(masks), sizeof masks);
  }
  if (bits <= 8) {
    for (int i = 0; i < (1 << bits) * 4; ++i) dib.push_back(i % 4 == 3 ? '\0' : next());
  }
  const int stride = (width * bits + 31) / 32 * 4;
  for (int i = 0; i < stride * height; ++i) dib.push_back(next());
  return dib;
}

// The PNG the clipboard offers of a packed DIB shows the pixels the DIB's bitmap holds, whatever the
// DIB's depth and row order.
TEST(PngReaderCostTest, ThePngOfAPackedDibShowsThePixelsOfItsBitmap) {
  const struct {
    const char* name;
    int bits;
    DWORD compression;
    bool topDown;
  } cases[] = {
      {"1 bit", 1, BI_RGB, false},         {"4 bits", 4, BI_RGB, false},
      {"8 bits, top-down", 8, BI_RGB, true}, {"16 bits", 16, BI_RGB, false},
      {"16 bits 5-6-5", 16, BI_BITFIELDS, false}, {"24 bits", 24, BI_RGB, false},
      {"24 bits, top-down", 24, BI_RGB, true}, {"32 bits", 32, BI_RGB, false},
      {"32 bits, bit fields", 32, BI_BITFIELDS, true},
  };
  std::uint32_t seed = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dib = NoiseDib(13, 5, c.bits, c.compression, c.topDown, ++seed);
    HBITMAP bitmap = BitmapFromPackedDib(dib.data(), dib.size());
    ASSERT_NE(bitmap, nullptr);
    std::vector<std::uint32_t> want = Words(bitmap);
    DeleteObject(bitmap);
    for (std::uint32_t& w : want) w |= 0xFF000000u;
    const std::string png = PngOfPackedDib(dib);
    ASSERT_TRUE(gdi::IsPng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    HBITMAP back = GdiLoadBitmapMemory(png.data(), png.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(SectionWords(back), want);
    DeleteObject(back);
  }
  EXPECT_EQ(PngOfPackedDib("not a picture"), "");
}

}  // namespace
