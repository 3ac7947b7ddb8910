#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/gdi/PngImage.h"
#include "tests/platform/StatedPng.h"

namespace {

// A 4x4 icon: left half red and opaque, right half transparent by its mask.
HICON RedHalfIcon() {
  Canvas32 color(4, 4, kRed);
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  PatBlt(mdc, 0, 0, 4, 4, BLACKNESS);
  PatBlt(mdc, 2, 0, 2, 4, WHITENESS);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  // Under the mask the colour image is black, as icons keep it.
  RECT right{2, 0, 4, 4};
  FillRect(color.dc(), &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ICONINFO ii{TRUE, 0, 0, mask, color.bitmap()};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(mask);
  return icon;
}

TEST(Icon, DrawsThroughItsMask) {
  HICON icon = RedHalfIcon();
  ASSERT_NE(icon, nullptr);
  Canvas32 cv(6, 4, RGB(0, 0, 255));
  EXPECT_TRUE(DrawIcon(cv.dc(), 1, 0, icon));
  EXPECT_EQ(cv.Picture(kRed), ".##...\n.##...\n.##...\n.##...\n");
  EXPECT_EQ(cv.At(3, 0), RGB(0, 0, 255));
  cv.Fill(RGB(0, 0, 255));
  DrawIconEx(cv.dc(), 0, 0, icon, 4, 4, 0, nullptr, DI_MASK);
  EXPECT_EQ(cv.Picture(kBlack), "##....\n##....\n##....\n##....\n");
  DrawIconEx(cv.dc(), 0, 0, icon, 6, 4, 0, nullptr, DI_IMAGE);  // stretched, no mask
  EXPECT_EQ(cv.Count(kBlack), 12);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP bm;
  GetObject(ii.hbmMask, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  HICON big = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 8, 8, 0));
  Canvas32 cv2(8, 8, RGB(0, 0, 255));
  DrawIcon(cv2.dc(), 0, 0, big);
  EXPECT_EQ(cv2.Count(kRed), 32);
  EXPECT_TRUE(DestroyIcon(big));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(cv.dc(), 0, 0, icon));
}

TEST(ImageList, MaskedStripsDrawTransparentOrOnBackground) {
  // Two 3x2 images in a strip; magenta is the key.
  Canvas32 strip(6, 2, RGB(255, 0, 255));
  SetPixel(strip.dc(), 1, 0, kRed);
  SetPixel(strip.dc(), 4, 1, kBlack);
  HIMAGELIST list = ImageList_Create(3, 2, ILC_COLOR24 | ILC_MASK, 2, 2);
  EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap(), RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  Canvas32 cv(3, 2, RGB(0, 255, 0));
  EXPECT_TRUE(ImageList_Draw(list, 0, cv.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(cv.At(1, 0), kRed);
  EXPECT_EQ(cv.Count(RGB(0, 255, 0)), 5);
  ImageList_SetBkColor(list, RGB(0, 0, 255));
  ImageList_Draw(list, 1, cv.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(cv.At(1, 1), kBlack);
  EXPECT_EQ(cv.Count(RGB(0, 0, 255)), 5);
  EXPECT_FALSE(ImageList_Draw(list, 2, cv.dc(), 0, 0, ILD_NORMAL));
  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  cv.Fill(kWhite);
  DrawIcon(cv.dc(), 0, 0, icon);
  EXPECT_EQ(cv.At(1, 0), kRed);
  EXPECT_EQ(cv.Count(kWhite), 5);
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 2);
  DestroyIcon(icon);
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);

  // 32-bit images blend by their alpha.
  Canvas32 alpha(1, 1);
  alpha.pixels()[0] = 0x80FF0000u;  // straight red at half
  HIMAGELIST l32 = ImageList_Create(1, 1, ILC_COLOR32, 1, 1);
  ImageList_Add(l32, alpha.bitmap(), nullptr);
  Canvas32 out(1, 1, kBlack);
  ImageList_Draw(l32, 0, out.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(out.At(0, 0), RGB(128, 0, 0));
  ImageList_Destroy(l32);
}

TEST(DrawState, DisabledIsEmbossed) {
  HICON icon = RedHalfIcon();
  Canvas32 cv(8, 6, RGB(192, 192, 192));
  HBRUSH none = nullptr;
  EXPECT_TRUE(DrawState(cv.dc(), none, nullptr, reinterpret_cast<LPARAM>(icon), 0, 1, 1, 0, 0, DST_ICON | DSS_DISABLED));
  EXPECT_EQ(cv.Count(kRed), 0);
  EXPECT_EQ(cv.At(1, 1), RGB(128, 128, 128));  // shadow where the icon is
  EXPECT_EQ(cv.At(3, 2), kWhite);               // highlight one pixel right and down
  EXPECT_EQ(cv.At(4, 1), RGB(192, 192, 192));   // transparent part untouched
  DestroyIcon(icon);
}

std::vector<std::uint8_t> SmallBmp() {
  // 2x2, 24 bits, bottom-up: bottom row blue, white; top row red, green.
  std::vector<std::uint8_t> f(14 + 40 + 16, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  f[26] = 1;
  f[28] = 24;
  const std::uint8_t px[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  std::memcpy(&f[54], px, 16);
  return f;
}

TEST(ImageFile, BmpAndPngLoadSaveRoundTrip) {
  auto bmp = SmallBmp();
  HBITMAP b = GdiLoadBitmapMemory(bmp.data(), bmp.size());
  ASSERT_NE(b, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 255));
  std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  std::string png = dir + "/gdi_roundtrip.png";
  ASSERT_TRUE(GdiSaveBitmapPng(b, png.c_str()));
  HBITMAP back = GdiLoadBitmapFile(png.c_str());
  ASSERT_NE(back, nullptr);
  HDC dc2 = CreateCompatibleDC(nullptr);
  HGDIOBJ old2 = SelectObject(dc2, back);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(GetPixel(dc2, x, y), GetPixel(dc, x, y));
  HICON icon = GdiLoadIconFile(png.c_str());
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
  SelectObject(dc2, old2);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteDC(dc2);
  DeleteObject(b);
  DeleteObject(back);
  // Damaged files are refused, not read past their end.
  auto cut = bmp;
  cut.resize(60);
  EXPECT_EQ(GdiLoadBitmapMemory(cut.data(), cut.size()), nullptr);
  auto huge = bmp;
  huge[18] = 0xFF;
  huge[19] = 0xFF;
  EXPECT_EQ(GdiLoadBitmapMemory(huge.data(), huge.size()), nullptr);
  auto badOff = bmp;
  badOff[10] = 0xFF;
  badOff[11] = 0xFF;
  EXPECT_EQ(GdiLoadBitmapMemory(badOff.data(), badOff.size()), nullptr);
  EXPECT_EQ(GdiLoadBitmapFile("/nonexistent/x.bmp"), nullptr);
  // Colour masks announced by a 42-byte header, with the data ending inside the masks.
  const unsigned char shortMasks[] = {
      0x42, 0x4d, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x08, 0x10, 0x00, 0x36, 0x00, 0x00, 0x00, 0x2a, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x18, 0x20, 0x00, 0x03, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60, 0x40, 0x00, 0x00,
      0x3b, 0xfc, 0x00, 0x00, 0x89, 0x50, 0xb1, 0xff, 0xff, 0xfd, 0xf5, 0xfb, 0x00, 0x00, 0xd8,
  };
  EXPECT_EQ(GdiLoadBitmapMemory(shortMasks, sizeof shortMasks), nullptr);
}

// Damaged image files of every kind are refused or loaded, never read out of bounds.
TEST(ImageFile, MutatedFilesAreHandledSafely) {
  auto bmp = SmallBmp();
  // An icon file holding the same picture: directory, entry, header, rows, then the AND mask.
  std::array<std::uint8_t, 22 + 56 + 16> raw{};
  raw[2] = 1;
  raw[4] = 1;
  raw[6] = 2;
  raw[7] = 2;
  raw[12] = 24;
  const std::uint32_t size = 56 + 16, off = 22;
  std::memcpy(&raw[14], &size, 4);
  std::memcpy(&raw[18], &off, 4);
  std::copy(bmp.begin() + 14, bmp.begin() + 14 + 56, raw.begin() + 22);
  raw[22 + 8] = 4;  // the header's height counts the mask too
  const std::vector<std::uint8_t> ico(raw.begin(), raw.end());
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> data = (round & 1) ? ico : bmp;
    int edits = 1 + next() % 4;
    for (int e = 0; e < edits; ++e) data[next() % data.size()] = static_cast<std::uint8_t>(next() >> 8);
    if (next() % 4 == 0) data.resize(next() % data.size());
    HBITMAP b = GdiLoadBitmapMemory(data.data(), data.size());
    if (b) DeleteObject(b);
    HICON i = GdiLoadIconMemory(data.data(), data.size());
    if (i) DestroyIcon(i);
  }
  HICON good = GdiLoadIconMemory(ico.data(), ico.size());
  ASSERT_NE(good, nullptr);
  Canvas32 cv(2, 2);
  DrawIcon(cv.dc(), 0, 0, good);
  EXPECT_EQ(cv.At(0, 0), kRed);
  DestroyIcon(good);
}

// A PNG's header states its size: one beyond the bounds is refused before the decoder starts (a few
// hundred bytes can state a picture of gigabytes), as a file, inside an icon and as an icon of its own.
TEST(ImageFile, PngBeyondTheBoundsIsRefusedBeforeDecoding) {
  const struct {
    std::uint32_t w, h;
    bool decoded;
  } cases[] = {
      {100000, 100000, false}, {16385, 1, false}, {1, 16385, false}, {16384, 1025, false}, {4096, 4097, false},
      {16384, 1, true},        {1, 16384, true},  {4096, 4096, true}, {2, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const std::string png = stated_png::PngStating(c.w, c.h), ico = stated_png::IconHolding(png);
    const std::uint64_t before = gdi::PngDecodesStarted();
    // The files hold one row of data: past the bounds the decoder starts, and finds the rest missing.
    EXPECT_EQ(GdiLoadBitmapMemory(png.data(), png.size()), nullptr);
    EXPECT_EQ(GdiLoadIconMemory(png.data(), png.size()), nullptr);
    EXPECT_EQ(GdiLoadIconMemory(ico.data(), ico.size()), nullptr);
    EXPECT_EQ(gdi::PngDecodesStarted() - before, c.decoded ? 3u : 0u);
  }
  // A whole picture as long as the bound is read.
  Canvas32 line(16384, 1, kRed);
  std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/gdi_png_at_bound.png";
  ASSERT_TRUE(GdiSaveBitmapPng(line.bitmap(), path.c_str()));
  HBITMAP back = GdiLoadBitmapFile(path.c_str());
  ASSERT_NE(back, nullptr);
  BITMAP bm{};
  GetObject(back, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16384);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 16383, 0), kRed);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(back);
}

// A drawing of everything, saved for people to look at.
TEST(ImageFile, GalleryPicture) {
  GdiSurface* s = GdiCreateSurface(320, 200);
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  TRIVERTEX v[2] = {{0, 0, 0x2000, 0x4000, 0x8000, 0}, {320, 200, 0xC000, 0xE000, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 128));
  HBRUSH br = CreateSolidBrush(RGB(255, 240, 200));
  SelectObject(dc, pen);
  SelectObject(dc, br);
  RoundRect(dc, 10, 10, 150, 90, 16, 16);
  Ellipse(dc, 170, 10, 310, 90);
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  RECT rc{10, 100, 310, 190};
  DrawText(dc, "背景音乐 &Orvane 广告制作 — 这是一段会被折行的较长中文文字，用来检查换行。", -1, &rc,
           DT_WORDBREAK | DT_END_ELLIPSIS);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(f);
  DeleteObject(pen);
  DeleteObject(br);
  DeleteDC(dc);
  std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(GdiSaveSurfacePng(s, (dir + "/gdi_gallery.png").c_str()));
  GdiDestroySurface(s);
}

// cairo makes no image wider than 32,767 pixels: a wider bitmap is refused rather than written
// through a surface without pixels.
TEST(ImageFile, BitmapWiderThanAnImageSurfaceIsRefused) {
  Canvas32 wide(40000, 2);
  EXPECT_FALSE(GdiSaveBitmapPng(wide.bitmap(), ArtifactPath("gdi_too_wide.png").c_str()));
  Canvas32 fits(300, 2);
  EXPECT_TRUE(GdiSaveBitmapPng(fits.bitmap(), ArtifactPath("gdi_wide_enough.png").c_str()));
}

}  // namespace
