// Pictures from memory, files and resources: PNG, BMP, JPEG and GIF, drawn over the background
// colour; the raw bytes of a module's resources.
#include "imaging/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GifTestFiles.h"
#include "ImagingTestSupport.h"
#include "imaging/BmpFile.h"
#include "imaging/RgbImage.h"
#include "imaging/TransBitmap.h"
#include "platform/afx/Resources.h"
#include "platform/base/ProgramFolder.h"
#include "platform/user/Paint.h"

namespace {

constexpr COLORREF kBack = RGB(1, 2, 3);

// The colours of a loaded bitmap, row by row, as COLORREF values.
std::vector<COLORREF> Pixels(const CPictureBitmap& picture) {
  BITMAP bm{};
  picture.GetBitmap(&bm);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, picture.GetSafeHandle());
  std::vector<COLORREF> px;
  for (int y = 0; y < bm.bmHeight; ++y) {
    for (int x = 0; x < bm.bmWidth; ++x) px.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return px;
}

TEST(PictureTest, GifPicturesDrawTheirFirstImageOverTheBackground) {
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  std::vector<std::uint8_t> tenRows;
  for (int y = 0; y < 10; ++y) tenRows.push_back(static_cast<std::uint8_t>(y % 4));
  const struct {
    const char* name;
    GifSpec spec;
    std::vector<COLORREF> want;
  } cases[] = {
      {"opaque", {3, 2, 0, 0, 3, 2, false, NO_TRANSPARENT_COLOR, palette, {0, 1, 2, 3, 2, 1}},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 255), RGB(0, 255, 0)}},
      {"transparent colour", {2, 1, 0, 0, 2, 1, false, 1, palette, {0, 1}}, {RGB(255, 0, 0), kBack}},
      {"interlaced rows in order", {1, 10, 0, 0, 1, 10, true, NO_TRANSPARENT_COLOR, palette, tenRows},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(0, 0, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0)}},
      {"image inside a larger screen", {3, 1, 1, 0, 1, 1, false, NO_TRANSPARENT_COLOR, palette, {2}},
       {kBack, RGB(0, 0, 255), kBack}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> gif = MakeGif(c.spec);
    ASSERT_FALSE(gif.empty());
    CPicture* picture = PictureFromMemory(gif.data(), gif.size());
    ASSERT_NE(picture, nullptr);
    CTransBitmap bitmap;
    EXPECT_TRUE(bitmap.RenderPicture(picture, kBack));
    picture->Release();
    EXPECT_EQ(Pixels(bitmap), c.want);
    ScratchDir dir;
    ScratchDir::Write(dir.File("p.gif"), gif);
    CTransBitmap fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(dir.File("p.gif").c_str(), kBack));
    EXPECT_EQ(Pixels(fromFile), c.want);
  }
}

TEST(PictureTest, BrokenOrOversizedGifsAreRefused) {
  const std::vector<std::uint8_t> good = MakeGif({2, 2, 0, 0, 2, 2, false, NO_TRANSPARENT_COLOR, {0, 0xFFFFFF}, {0, 1, 1, 0}});
  ASSERT_GT(good.size(), 20u);
  std::vector<std::uint8_t> huge = good;
  huge.at(6) = huge.at(7) = huge.at(8) = huge.at(9) = 0xFF;  // a 65535 x 65535 screen
  std::vector<std::uint8_t> outside = good;
  // The image descriptor follows the header, the screen and its 2-entry colour table.
  const size_t image = 6 + 7 + 6;
  ASSERT_EQ(outside.at(image), 0x2C);
  outside.at(image + 5) = outside.at(image + 6) = 0xFF;  // an image 65535 pixels wide
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"header only", {'G', 'I', 'F', '8', '9', 'a'}},
      {"cut in its pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 6)},
      {"no image before the trailer", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
      {"huge screen", huge},
      {"image wider than any screen", outside},
  };
  for (const auto& c : cases) {
    CPicture* picture = PictureFromMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(picture, nullptr) << c.name;
    if (picture != nullptr) picture->Release();
  }
  EXPECT_EQ(PictureFromMemory(nullptr, 10), nullptr);
  CPicture* picture = PictureFromMemory(good.data(), good.size());
  ASSERT_NE(picture, nullptr);
  picture->Release();
}

// A module whose resource script names a 24-bit and an 8-bit BMP picture.
class ResourcePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramFolderUtf8();
    SetProgramFolderUtf8(dir_.File(""));
    std::filesystem::create_directories(dir_.File("resources/pic"));
    CRgbImage image(3, 2, 0x204060);
    CBmpFile bmp(dir_.File("resources/pic/deep.bmp").c_str());
    ASSERT_EQ(bmp.Write(&image), 0);
    // An 8-bit picture with a full colour table: index 1 is green.
    std::vector<std::uint8_t> eight = {'B', 'M'};
    const std::uint32_t size = 14 + 40 + 1024 + 4;
    for (std::uint32_t v : {size, 0u, 14u + 40u + 1024u}) {
      for (int i = 0; i < 4; ++i) eight.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    const std::uint32_t header[] = {40, 2, 1, 1 | (8 << 16), 0, 4, 0, 0, 256, 0};
    for (std::uint32_t v : header) {
      for (int i = 0; i < 4; ++i) eight.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t colour = i == 1 ? 0x00FF00 : 0x0000FF;
      for (int b = 0; b < 4; ++b) eight.push_back(static_cast<std::uint8_t>(colour >> (8 * b)));
    }
    for (std::uint8_t p : {1, 0, 0, 0}) eight.push_back(p);
    ScratchDir::Write(dir_.File("resources/pic/eight.bmp"), eight);
    std::ofstream(dir_.File("resources/pic/pic.rc")) << "BITMAP 101 \"deep.bmp\"\nBITMAP 102 \"eight.bmp\"\n";
    ASSERT_TRUE(AfxRegisterModuleResources(kModule, "pic"));
  }
  void TearDown() override {
    AfxUnregisterModuleResources(kModule);
    SetProgramFolderUtf8(saved_);
  }

  const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7E5A0000));
  ScratchDir dir_;
  std::string saved_;
};

TEST_F(ResourcePictureTest, ResourceBytesComeWithoutTheirFileHeader) {
  const std::vector<std::uint8_t> file = ScratchDir::ReadAll(dir_.File("resources/pic/deep.bmp"));
  DWORD size = 0;
  ASSERT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(101), RT_BITMAP, kModule, nullptr, &size), 1);
  EXPECT_EQ(size, file.size() - 14);
  std::vector<BYTE> bytes(size);
  DWORD small = size - 1;
  EXPECT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(101), RT_BITMAP, kModule, bytes.data(), &small), 0);
  ASSERT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(101), RT_BITMAP, kModule, bytes.data(), &size), 1);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin() + 14));
  EXPECT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(103), RT_BITMAP, kModule, nullptr, &size), 0);
  EXPECT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(101), RT_ICON, kModule, nullptr, &size), 0);
  EXPECT_EQ(ReadResourceBytes(MAKEINTRESOURCEA(101), RT_DIALOG, kModule, nullptr, &size), 0);
}

TEST_F(ResourcePictureTest, BitmapResourcesLoadAsPictures) {
  CTransBitmap deep;
  ASSERT_TRUE(deep.LoadFromResource(101, RT_BITMAP, kModule, 0x000C0C01));
  CTransBitmap file;
  ASSERT_TRUE(file.LoadFromFile(dir_.File("resources/pic/deep.bmp").c_str(), 0x000C0C01));
  EXPECT_EQ(Pixels(deep), Pixels(file));
  EXPECT_EQ(Pixels(deep).size(), 6u);
  CTransBitmap eight;
  ASSERT_TRUE(eight.LoadFromResource(102, RT_BITMAP, kModule, 0x000C0C01));
  EXPECT_EQ(Pixels(eight), (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 0, 255)}));
  EXPECT_EQ(eight.LoadFromResource(101, RT_BITMAP, kModule, 0x000C0C01), 0) << "the object holds a bitmap";
  CTransBitmap missing;
  EXPECT_EQ(missing.LoadFromResource(103, RT_BITMAP, kModule, 0x000C0C01), 0);
}

}  // namespace
