#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiFixture.h"

namespace {

// Ternary operations over S = 0x0F, D = 0x33, P = 0x55 (red channel; the others alike).
TEST(Blit, RasterOperationsFromTheirCode) {
  struct {
    DWORD rop;
    int expect;
  } table[] = {
      {SRCCOPY, 0x0F},   {SRCPAINT, 0x3F},  {SRCAND, 0x03},    {SRCINVERT, 0x3C},  {SRCERASE, 0x0C},
      {NOTSRCCOPY, 0xF0}, {NOTSRCERASE, 0xC0}, {MERGECOPY, 0x05}, {MERGEPAINT, 0xF3}, {PATCOPY, 0x55},
      {PATPAINT, 0xF7},  {PATINVERT, 0x66}, {DSTINVERT, 0xCC}, {BLACKNESS, 0x00},  {WHITENESS, 0xFF},
      {0x00B8074Au, 0x53},  // PSDPxax: S ? D : P
  };
  Canvas32 src(2, 2, RGB(0x0F, 0x0F, 0x0F));
  HBRUSH pat = CreateSolidBrush(RGB(0x55, 0x55, 0x55));
  for (const auto& t : table) {
    Canvas32 dst(2, 2, RGB(0x33, 0x33, 0x33));
    SelectObject(dst.dc(), pat);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, t.rop));
    EXPECT_EQ(GetRValue(dst.At(1, 1)), t.expect) << std::hex << t.rop;
    SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(pat);
}

TEST(Blit, MonochromeConversions) {
  // Colour to monochrome: the source's background colour becomes 1 (white), all else 0.
  Canvas32 colour(4, 1);
  SetPixel(colour.dc(), 0, 0, kRed);
  SetPixel(colour.dc(), 1, 0, RGB(0, 0, 255));
  SetPixel(colour.dc(), 2, 0, kRed);
  SetBkColor(colour.dc(), kRed);
  HDC mdc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  BitBlt(mdc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  const COLORREF expectMono[] = {kWhite, kBlack, kWhite, kBlack};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(mdc, x, 0), expectMono[x]) << x;

  // Monochrome to colour: 0 takes the destination's text colour, 1 its background colour.
  Canvas32 out(4, 1);
  SetTextColor(out.dc(), RGB(1, 2, 3));
  SetBkColor(out.dc(), RGB(200, 100, 50));
  BitBlt(out.dc(), 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(out.At(1, 0), RGB(1, 2, 3));

  // The classic transparent-mask sequence: AND the mask, OR the masked image.
  Canvas32 scene(4, 1, RGB(9, 9, 9));
  SetTextColor(scene.dc(), kBlack);
  SetBkColor(scene.dc(), kWhite);
  BitBlt(scene.dc(), 0, 0, 4, 1, mdc, 0, 0, SRCAND);
  EXPECT_EQ(scene.At(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(scene.At(1, 0), kBlack);

  // A new memory DC makes monochrome bitmaps until a colour bitmap is selected.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP cb = CreateCompatibleBitmap(fresh, 3, 3);
  BITMAP bm;
  GetObject(cb, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP cc = CreateCompatibleBitmap(colour.dc(), 3, 3);
  GetObject(cc, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteDC(fresh);
  DeleteObject(cb);
  DeleteObject(cc);
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(Blit, StretchTransparentAndAlpha) {
  Canvas32 src(2, 2);
  SetPixel(src.dc(), 0, 0, kRed);
  SetPixel(src.dc(), 1, 1, kBlack);
  Canvas32 dst(4, 4, RGB(0, 255, 0));
  StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.Picture(kRed), "##..\n##..\n....\n....\n");
  EXPECT_EQ(dst.Picture(kBlack), "....\n....\n..##\n..##\n");
  // Negative width mirrors.
  StretchBlt(dst.dc(), 4, 0, -4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.Picture(kRed), "..##\n..##\n....\n....\n");

  dst.Fill(RGB(0, 255, 0));
  TransparentBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, kWhite);
  EXPECT_EQ(dst.At(0, 0), kRed);
  EXPECT_EQ(dst.At(1, 0), RGB(0, 255, 0));  // key colour left out
  EXPECT_EQ(dst.At(1, 1), kBlack);

  dst.Fill(RGB(0, 0, 0));
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, 2, 2, half);
  EXPECT_EQ(dst.At(1, 0), RGB(128, 128, 128));
  // Per-pixel alpha: premultiplied source.
  src.pixels()[0] = 0x80800000u;  // alpha 0x80, red 0x80
  dst.Fill(RGB(0, 0, 200));
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, perPixel);
  EXPECT_EQ(dst.At(0, 0), RGB(128, 0, 99));
  // A source rectangle outside the source is refused.
  EXPECT_FALSE(AlphaBlend(dst.dc(), 0, 0, 2, 2, src.dc(), 1, 1, 2, 2, half));
}

// A 32-bit section whose colours lie under masks (those of plain words), selected into a context.
class MaskedCanvas {
 public:
  MaskedCanvas(int w, int h) {
    struct {
      BITMAPINFOHEADER header;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xFF0000, 0xFF00, 0xFF}};
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    px_ = static_cast<std::uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
  }
  ~MaskedCanvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bmp_);
  }
  HDC dc() const { return dc_; }
  std::uint32_t* pixels() { return px_; }

 private:
  HBITMAP bmp_;
  std::uint32_t* px_;
  HDC dc_;
  HGDIOBJ old_;
};

// Premultiplied pixels blended by their alpha land alike from another bitmap into a plain one (row
// by row), into one whose colours lie under masks (pixel by pixel), and from the same bitmap
// (through a snapshot of the source, which keeps the alpha): with a constant alpha and through a
// clip region too.
TEST(Blit, PerPixelAlphaBlendsAlikeWhereverSourceAndTargetLie) {
  constexpr int kSide = 24;
  std::uint32_t seed = 11;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::vector<std::uint32_t> source(kSide * kSide), back(kSide * kSide);
  for (std::uint32_t& v : source) {
    const std::uint32_t a = next() & 0xFF;
    v = a << 24;
    for (int shift = 0; shift < 24; shift += 8) v |= ((next() & 0xFF) * a / 255) << shift;
  }
  for (std::uint32_t& v : back) v = (next() << 8 | next()) & 0xFFFFFF;
  for (const BYTE constant : {BYTE(255), BYTE(200)}) {
    for (const bool clipped : {false, true}) {
      SCOPED_TRACE(std::to_string(constant) + (clipped ? ", clipped" : ""));
      Canvas32 src(kSide, kSide), plain(kSide, kSide), both(2 * kSide, kSide);
      MaskedCanvas masked(kSide, kSide);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kSide + x,
                            j = static_cast<std::size_t>(y) * 2 * kSide + x;
          src.pixels()[i] = both.pixels()[j] = source[i];
          plain.pixels()[i] = masked.pixels()[i] = both.pixels()[j + kSide] = back[i];
        }
      }
      if (clipped) {
        for (HDC dc : {plain.dc(), masked.dc()}) {
          HRGN own = CreateEllipticRgn(2, 3, kSide - 1, kSide - 4);
          SelectClipRgn(dc, own);
          DeleteObject(own);
        }
        HRGN shared = CreateEllipticRgn(kSide + 2, 3, 2 * kSide - 1, kSide - 4);
        SelectClipRgn(both.dc(), shared);
        DeleteObject(shared);
      }
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, constant, AC_SRC_ALPHA};
      ASSERT_TRUE(AlphaBlend(plain.dc(), 0, 0, kSide, kSide, src.dc(), 0, 0, kSide, kSide, blend));
      ASSERT_TRUE(AlphaBlend(masked.dc(), 0, 0, kSide, kSide, src.dc(), 0, 0, kSide, kSide, blend));
      ASSERT_TRUE(AlphaBlend(both.dc(), kSide, 0, kSide, kSide, both.dc(), 0, 0, kSide, kSide, blend));
      int changed = 0;
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kSide + x;
          const std::uint32_t got = plain.pixels()[i] & 0xFFFFFF;
          EXPECT_EQ(got, masked.pixels()[i] & 0xFFFFFF) << x << "," << y;
          EXPECT_EQ(got, both.pixels()[static_cast<std::size_t>(y) * 2 * kSide + kSide + x] & 0xFFFFFF)
              << x << "," << y;
          changed += got != back[i];
        }
      }
      EXPECT_GT(changed, kSide * kSide / 4);
    }
  }
}

TEST(Blit, OverlappingCopyWithinOneBitmap) {
  Canvas32 cv(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(cv.dc(), x, 0, RGB(x * 10, 0, 0));
  BitBlt(cv.dc(), 1, 0, 5, 1, cv.dc(), 0, 0, SRCCOPY);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(GetRValue(cv.At(x, 0)), (x - 1) * 10);
}

TEST(Blit, DibSectionsOfEveryDepthRoundTrip) {
  // A 3x2 picture written through GetDIBits/SetDIBits at each depth comes back the same
  // wherever the depth can hold its colours.
  const COLORREF colours[6] = {kBlack, kWhite, kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
  Canvas32 src(3, 2);
  for (int i = 0; i < 6; ++i) SetPixel(src.dc(), i % 3, i / 3, colours[i]);
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    for (int sign : {1, -1}) {
      struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[256];
      } info{};
      info.h.biSize = sizeof(BITMAPINFOHEADER);
      info.h.biWidth = 3;
      info.h.biHeight = 2 * sign;
      info.h.biPlanes = 1;
      info.h.biBitCount = static_cast<WORD>(bpp);
      std::vector<BYTE> bits(64, 0);
      ASSERT_EQ(GetDIBits(src.dc(), src.bitmap(), 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), 0), 2);
      Canvas32 back(3, 2, RGB(1, 1, 1));
      ASSERT_EQ(SetDIBits(back.dc(), back.bitmap(), 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info), 0), 2);
      for (int i = 0; i < 6; ++i) {
        COLORREF got = back.At(i % 3, i / 3);
        if (bpp == 1) {
          EXPECT_TRUE(got == kBlack || got == kWhite);
        } else if ((bpp != 16 && bpp != 8) || i != 5) {  // mid grey has no exact entry there
          EXPECT_EQ(got, colours[i]) << bpp << " bits, pixel " << i << " sign " << sign;
        }
      }
    }
  }
  // A bottom-up 24-bit DIB drawn with StretchDIBits lands upright.
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  BYTE rows[8] = {0, 0, 255, 0, 255, 0, 0, 0};  // bottom row red, top row blue
  Canvas32 dst(1, 2);
  StretchDIBits(dst.dc(), 0, 0, 1, 2, 0, 0, 1, 2, rows, &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(0, 1), kRed);
  SetDIBitsToDevice(dst.dc(), 0, 0, 1, 1, 0, 0, 0, 2, rows, &bi, DIB_RGB_COLORS);
  EXPECT_EQ(dst.At(0, 0), kRed);  // source (0,0) of a bottom-up DIB is its lower-left corner
}

TEST(Blit, EightBitSectionsDrawThroughTheirColourTable) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[256];
  } info{};
  info.h = {sizeof(BITMAPINFOHEADER), 4, -1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) info.c[i] = {BYTE(i), BYTE(i), BYTE(i), 0};  // grey ramp
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* idx = static_cast<BYTE*>(bits);
  idx[0] = 0;
  idx[1] = 128;
  idx[2] = 255;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  RGBQUAD red{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(dc, 128, 1, &red), 1u);
  RGBQUAD back{};
  EXPECT_EQ(GetDIBColorTable(dc, 128, 1, &back), 1u);
  EXPECT_EQ(back.rgbRed, 255);
  Canvas32 out(4, 1);
  BitBlt(out.dc(), 0, 0, 4, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), kBlack);
  EXPECT_EQ(out.At(1, 0), kRed);
  EXPECT_EQ(out.At(2, 0), kWhite);
  // Drawing into the section picks the nearest table entry.
  SetPixel(dc, 3, 0, RGB(250, 250, 250));
  EXPECT_EQ(idx[3], 250);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Blit, GetObjectDescribesBitmaps) {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // rows padded to four bytes
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  BITMAP bm{};
  EXPECT_EQ(GetObject(dib, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  // Deleting a selected bitmap keeps it alive for the DC until it is deselected.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_TRUE(DeleteObject(dib));
  EXPECT_EQ(SetPixel(dc, 0, 0, kRed), kRed);
  SelectObject(dc, old);
  EXPECT_EQ(GetObject(dib, sizeof(bm), &bm), 0);
  DeleteDC(dc);
  BITMAPINFO bad = bi;
  bad.bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

}  // namespace

namespace {

// The imaging code reads device bitmaps through an information context of the display and
// compares 32-bit words with a key: the fourth byte must read as 0 and the depth as 32.
TEST(Blit, DeviceBitmapsReadBackAsPlain32BitWords) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
  HBITMAP ddb = CreateCompatibleBitmap(ic, 3, 2);
  HDC mem = CreateCompatibleDC(ic);
  HGDIOBJ old = SelectObject(mem, ddb);
  Canvas32 src(3, 2, RGB(0, 254, 0));
  src.pixels()[1] = 0xFF112233u;  // a stray fourth byte in the source
  BitBlt(mem, 0, 0, 3, 2, src.dc(), 0, 0, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(GetDIBits(ic, ddb, 0, 2, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
  EXPECT_EQ(bi.bmiHeader.biSizeImage, 24u);
  std::uint32_t px[6] = {};
  ASSERT_EQ(GetDIBits(ic, ddb, 0, 2, px, &bi, DIB_RGB_COLORS), 2);
  // Bottom-up: the buffer's last row is the image's top row.
  EXPECT_EQ(px[3], 0x0000FE00u);
  EXPECT_EQ(px[4], 0x00112233u);
  DeleteDC(mem);
  DeleteDC(ic);
  DeleteObject(ddb);
}

}  // namespace
