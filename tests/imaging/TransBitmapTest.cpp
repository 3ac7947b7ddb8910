#include "imaging/TransBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegFile.h"
#include "platform/afx/Resources.h"

namespace {

struct Section {
  HBITMAP bmp = nullptr;
  BYTE* bits = nullptr;
  int stride = 0;
};

// A bottom-up DIB section; `table` gives the colour table of an 8-bit one.
Section MakeSection(int w, int h, int bpp, const std::vector<RGBQUAD>& table = {}, bool bitFields = false) {
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  BITMAPINFOHEADER hdr{};
  hdr.biSize = 40;
  hdr.biWidth = w;
  hdr.biHeight = h;
  hdr.biPlanes = 1;
  hdr.biBitCount = static_cast<WORD>(bpp);
  hdr.biCompression = bitFields ? BI_BITFIELDS : BI_RGB;
  std::memcpy(info.data(), &hdr, sizeof(hdr));
  if (!table.empty()) std::memcpy(info.data() + 40, table.data(), table.size() * sizeof(RGBQUAD));
  Section s;
  void* bits = nullptr;
  s.bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  s.bits = static_cast<BYTE*>(bits);
  s.stride = ((w * bpp + 31) / 32) * 4;
  return s;
}

// Pixel (x, y) of the top-down picture in a bottom-up section.
BYTE* PixelOf(const Section& s, int h, int x, int y, int bpp) { return s.bits + (h - 1 - y) * s.stride + x * bpp / 8; }

std::vector<RECT> RegionRects(HRGN rgn) { return GdiRegionRects(rgn); }

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(TransBitmapTest, RegionOfTwentyFourAndThirtyTwoBitPixels) {
  const COLORREF key = RGB(255, 0, 255);
  const struct {
    const char* name;
    const char* rows[2];  // '.' key, '#' opaque
    std::vector<RECT> expected;
  } cases[] = {
      {"all key", {"....", "...."}, {}},
      {"single pixel", {"....", "..#."}, {{2, 1, 3, 2}}},
      {"run to the right edge", {".###", "...."}, {{1, 0, 4, 1}}},
      {"run broken by one key pixel", {"##.#", "...."}, {{0, 0, 2, 1}, {3, 0, 4, 1}}},
  };
  for (int bpp : {24, 32}) {
    for (const auto& c : cases) {
      Section s = MakeSection(4, 2, bpp);
      ASSERT_TRUE(s.bmp);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
          BYTE* p = PixelOf(s, 2, x, y, bpp);
          if (c.rows[y][x] == '.') p[0] = 255, p[1] = 0, p[2] = 255;
          else p[0] = 10, p[1] = 20, p[2] = 30;
        }
      CTransBitmap tb;
      tb.Attach(s.bmp);
      HRGN rgn = tb.CreateRegion(key);
      ASSERT_TRUE(rgn) << c.name;
      std::vector<RECT> got = RegionRects(rgn);
      ASSERT_EQ(got.size(), c.expected.size()) << c.name << " " << bpp;
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(Same(got[i], c.expected[i])) << c.name << " " << bpp;
      DeleteObject(rgn);
    }
  }
}

TEST(TransBitmapTest, RegionMatchesSixteenBitAndPaletteKeys) {
  const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
  std::vector<RGBQUAD> maskTable(3);
  std::memcpy(maskTable.data(), masks565, sizeof(masks565));
  Section s16 = MakeSection(2, 1, 16, maskTable, true);
  const WORD px[2] = {0xF81F, 0x7C1F};  // 5-6-5 magenta matches; 5-5-5 magenta does not
  std::memcpy(s16.bits, px, sizeof(px));
  CTransBitmap b16;
  b16.Attach(s16.bmp);
  HRGN r16 = b16.CreateRegion(RGB(255, 0, 255));
  std::vector<RECT> got = RegionRects(r16);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(Same(got[0], RECT{1, 0, 2, 1}));
  DeleteObject(r16);

  std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
  table[3] = {255, 0, 255, 0};
  table[7] = {255, 0, 255, 0};
  table[9] = {1, 2, 3, 0};
  Section s8 = MakeSection(3, 1, 8, table);
  s8.bits[0] = 3, s8.bits[1] = 9, s8.bits[2] = 7;
  CTransBitmap b8;
  b8.Attach(s8.bmp);
  HRGN r8 = b8.CreateRegion(RGB(255, 0, 255));
  got = RegionRects(r8);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(Same(got[0], RECT{1, 0, 2, 1}));
  DeleteObject(r8);
}

TEST(TransBitmapTest, KeyedBlitLeavesKeyPixelsOutAndPlainBlitsCopy) {
  const COLORREF key = RGB(0, 255, 0);
  Section src = MakeSection(3, 1, 32);
  auto* sp = reinterpret_cast<DWORD*>(src.bits);
  sp[0] = 0x00FF00, sp[1] = 0xFF0000, sp[2] = 0x00FF00;  // key, red, key (0x00RRGGBB words)
  Section dst = MakeSection(5, 1, 32);
  auto* dp = reinterpret_cast<DWORD*>(dst.bits);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, dst.bmp);

  for (int i = 0; i < 5; ++i) dp[i] = 0x0000FF;
  CTransBitmap tb;
  tb.Attach(src.bmp);
  tb.DrawTransparent(dc, 1, 0, key);
  EXPECT_EQ(dp[0] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(dp[1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(dp[2] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(dp[3] & 0xFFFFFF, 0x0000FFu);

  // Flag 0 without a source rectangle draws the whole bitmap.
  for (int i = 0; i < 5; ++i) dp[i] = 0x0000FF;
  tb.DrawKeyed(dc, 0, 0, nullptr, key, FALSE);
  EXPECT_EQ(dp[0] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(dp[2] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(dp[3] & 0xFFFFFF, 0x0000FFu);

  for (int i = 0; i < 5; ++i) dp[i] = 0x0000FF;
  RECT part{1, 0, 3, 1};
  tb.DrawKeyed(dc, 3, 0, &part, key, TRUE);
  EXPECT_EQ(dp[3] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(dp[4] & 0xFFFFFF, 0x0000FFu);

  RECT into{0, 0, 2, 1};
  tb.DrawInRect(dc, &into);
  EXPECT_EQ(dp[1] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(dp[2] & 0xFFFFFF, 0x0000FFu);

  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteDC(screen);
  DeleteObject(dst.bmp);
}

TEST(PictureBitmapTest, LoadsPictureFilesOnceIntoAnEmptyObject) {
  MessageRecorder messages;
  ScratchDir dir;
  CRgbImage image(3, 2, 0x204060);
  const std::string bmpPath = dir.File("p.bmp");
  CBmpFile bmp(bmpPath.c_str());
  ASSERT_EQ(bmp.Write(&image), 0);
  std::vector<BYTE> rgb(16 * 8 * 3, 200);
  const std::string jpgPath = dir.File("p.jpg");
  ASSERT_EQ(JpegFile::WriteFromRgb(jpgPath.c_str(), rgb.data(), 16, 8, TRUE, 90, messages.Report()), 1);
  const std::string emptyPath = dir.File("empty.bin");
  ScratchDir::Write(emptyPath, {});
  const std::string junkPath = dir.File("junk.jpg");
  ScratchDir::Write(junkPath, {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3});

  const struct {
    const char* name;
    std::string path;
    int width;
  } cases[] = {{"bmp", bmpPath, 3}, {"jpeg", jpgPath, 16}, {"empty", emptyPath, 0},
               {"broken jpeg", junkPath, 0}, {"missing", dir.File("none.bmp"), 0}};
  for (const auto& c : cases) {
    CTransBitmap picture;
    const int loaded = picture.LoadFromFile(c.path.c_str(), RGB(1, 2, 3));
    EXPECT_EQ(loaded != 0, c.width != 0) << c.name;
    BITMAP bm{};
    if (loaded) {
      ASSERT_TRUE(picture.GetBitmap(&bm));
      EXPECT_EQ(bm.bmWidth, c.width) << c.name;
    }
  }
  CTransBitmap held;
  ASSERT_TRUE(held.LoadFromFile(bmpPath.c_str(), 0xFFFFFFFF));
  HBITMAP first = held.GetSafeHandle();
  EXPECT_EQ(held.LoadFromFile(jpgPath.c_str(), 0xFFFFFFFF), 0);
  EXPECT_EQ(held.GetSafeHandle(), first);
  EXPECT_EQ(held.LoadFromResource(1, RT_BITMAP, nullptr, 0x000C0C01), 0);
  // Pictures loaded for drawing never show a message.
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
