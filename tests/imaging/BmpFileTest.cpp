#include "imaging/BmpFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ImagingTestSupport.h"

namespace {

void Put32(std::vector<BYTE>& v, std::size_t at, DWORD x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

// Headers of a BMP file as the reader sees them; palette and pixels are appended by the caller.
std::vector<BYTE> Headers(int w, int h, int bits, DWORD coloursUsed = 0) {
  std::vector<BYTE> v(54, 0);
  v[0] = 'B', v[1] = 'M';
  Put32(v, 14, 40);
  Put32(v, 18, static_cast<DWORD>(w));
  Put32(v, 22, static_cast<DWORD>(h));
  v[26] = 1;
  v[28] = static_cast<BYTE>(bits);
  Put32(v, 46, coloursUsed);
  return v;
}

std::unique_ptr<CRgbImage> ReadBytes(const ScratchDir& dir, const std::vector<BYTE>& bytes) {
  const std::string path = dir.File("in.bmp");
  ScratchDir::Write(path, bytes);
  CBmpFile file(path.c_str());
  return std::unique_ptr<CRgbImage>(ReadImageFile(&file));
}

TEST(BmpFileTest, TwentyFourBitWidthOneReadsFourBytesARowBottomUp) {
  ScratchDir dir;
  std::vector<BYTE> v = Headers(1, 2, 24);
  // File rows: bottom row first, each 3 pixel bytes and one fill byte.
  v.insert(v.end(), {0x01, 0x02, 0x03, 0xEE, 0x11, 0x12, 0x13, 0xEE});
  auto image = ReadBytes(dir, v);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->stride, 4);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(0, 0)), 0x131211u);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(0, 1)), 0x030201u);
}

TEST(BmpFileTest, EightBitReadsThroughThePalette) {
  ScratchDir dir;
  // Colours used 0 means a full 256-entry palette.
  std::vector<BYTE> v = Headers(2, 2, 8, 0);
  std::vector<BYTE> palette(256 * 4, 0);
  palette[5 * 4 + 0] = 0x10, palette[5 * 4 + 1] = 0x20, palette[5 * 4 + 2] = 0x30;
  palette[255 * 4 + 2] = 0xFF;
  v.insert(v.end(), palette.begin(), palette.end());
  v.insert(v.end(), {5, 255, 0, 0, 0, 5, 0, 0});
  auto image = ReadBytes(dir, v);
  ASSERT_TRUE(image);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(0, 1)), 0x302010u);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(1, 1)), 0xFF0000u);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(0, 0)), 0u);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(1, 0)), 0x302010u);

  std::vector<BYTE> small = Headers(1, 1, 8, 2);
  small.insert(small.end(), {0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0});
  small.insert(small.end(), {1, 0, 0, 0});
  image = ReadBytes(dir, small);
  ASSERT_TRUE(image);
  EXPECT_EQ(RgbPixel::GetRgb(image->At(0, 0)), 0xCCBBAAu);
}

TEST(BmpFileTest, WriteLeavesTheImageUpsideDownAndReadsBack) {
  ScratchDir dir;
  CRgbImage image(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) RgbPixel::SetRgb(image.At(x, y), static_cast<DWORD>(0x100000 * (y + 1) + x));
  const CRgbImage original(image);
  const std::string path = dir.File("out.bmp");
  CBmpFile file(path.c_str());
  ASSERT_EQ(WriteImageFile(&image, &file), 0);
  EXPECT_EQ(RgbPixel::GetRgb(image.At(0, 0)), RgbPixel::GetRgb(original.At(0, 1)));

  std::vector<BYTE> bytes = ScratchDir::ReadAll(path);
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes[2], 54 + 24);
  EXPECT_EQ(bytes[10], 54);
  EXPECT_EQ(bytes[14], 40);
  EXPECT_EQ(bytes[28], 24);
  std::unique_ptr<CRgbImage> back(file.Read());
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<BYTE>(back->pixels, back->pixels + 24),
            std::vector<BYTE>(original.pixels, original.pixels + 24));

  // The image was left upside down, so a second write is upside down against the first.
  ASSERT_EQ(file.Write(&image), 0);
  std::unique_ptr<CRgbImage> second(file.Read());
  ASSERT_TRUE(second);
  EXPECT_EQ(RgbPixel::GetRgb(second->At(0, 0)), RgbPixel::GetRgb(original.At(0, 1)));

  CBmpFile nowhere("/nonexistent/dir/out.bmp");
  EXPECT_NE(nowhere.Write(&image), 0);
}

TEST(BmpFileTest, HostileFilesAreRefused) {
  ScratchDir dir;
  auto with = [](std::vector<BYTE> v, std::vector<BYTE> tail) {
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  std::vector<BYTE> pal2 = {0, 0, 0, 0, 255, 255, 255, 0};
  std::vector<BYTE> wrongSignature = with(Headers(1, 1, 24), {0, 0, 0, 0});
  wrongSignature[0] = 'M';
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"short file header", {'B', 'M', 0}},
      {"short info header", [] {
         std::vector<BYTE> v = Headers(1, 1, 24);
         v.resize(30);
         return v;
       }()},
      {"wrong signature", wrongSignature},
      {"16 bits", with(Headers(1, 1, 16), {0, 0, 0, 0})},
      {"32 bits", with(Headers(1, 1, 32), {0, 0, 0, 0})},
      {"zero width", with(Headers(0, 1, 24), {0, 0, 0, 0})},
      {"negative width", with(Headers(-4, 1, 24), {0, 0, 0, 0})},
      {"negative height", with(Headers(1, -1, 24), {0, 0, 0, 0})},
      {"huge size", with(Headers(0x7FFFFFFF, 0x7FFFFFFF, 24), {0, 0, 0, 0})},
      {"pixels cut short", with(Headers(4, 4, 24), std::vector<BYTE>(47, 0))},
      {"palette cut short", with(Headers(1, 1, 8, 2), {0, 0, 0})},
      {"indices cut short", with(Headers(8, 2, 8, 2), with(pal2, {0, 1, 0}))},
      {"index past the palette", with(Headers(1, 1, 8, 2), with(pal2, {2, 0, 0, 0}))},
      {"palette over 256 entries", with(Headers(1, 1, 8, 300), std::vector<BYTE>(300 * 4 + 4, 0))},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadBytes(dir, c.bytes)) << c.name;
  CBmpFile missing("/nonexistent/none.bmp");
  EXPECT_EQ(missing.Read(), nullptr);
}

}  // namespace
