// The picture view: a picture shows in the orientation of its file, a click on it reports the
// colour under the pointer and a click beside it nothing, and a file that is no picture changes
// nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/PrivateNotify.h"
#include "imaging/JpegMemory.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "tests/imaging/AllocationProbe.h"
#include "tests/shell_picture/PictureTestSupport.h"

namespace picturetest {
namespace {

// Six grey levels, none of them the image's fill colour (0).
const BYTE kLevels[2][3] = {{40, 80, 120}, {160, 200, 240}};

std::vector<BYTE> ThreeByTwo() {
  std::vector<BYTE> rgb;
  for (const auto& row : kLevels) {
    for (BYTE level : row) rgb.insert(rgb.end(), {level, level, level});
  }
  return rgb;
}

void ExpectGrey(COLORREF c, int level, const char* where) {
  EXPECT_NEAR(GetRValue(c), level, 4) << where;
  EXPECT_NEAR(GetGValue(c), level, 4) << where;
  EXPECT_NEAR(GetBValue(c), level, 4) << where;
}

TEST_F(PictureViewTest, APictureShowsInTheOrientationOfItsFileWithItsColours) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  WriteFile(File("pic/grey.jpg"), JpegBytes(ThreeByTwo(), 3, 2, false));
  std::snprintf(view->m_szPicturePath, sizeof view->m_szPicturePath, "%s", File("pic/grey.jpg").c_str());
  ASSERT_TRUE(view->LoadPicture());
  EXPECT_TRUE(view->IsWindowVisible()) << "the first picture shows the view";
  EXPECT_EQ(view->m_nWidth, 3);
  EXPECT_EQ(view->m_nHeight, 2);
  EXPECT_EQ(view->m_nRowBytes, 12);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const std::string where = std::to_string(x) + "," + std::to_string(y);
      ExpectGrey(ShownPixel(view->m_hWnd, x, y), kLevels[y][x], where.c_str());
    }
  }

  // Red on the left, blue on the right: the view keeps blue, green, red and shows red as red.
  std::vector<BYTE> halves;
  for (int i = 0; i < 16 * 8; ++i) {
    const bool left = i % 16 < 8;
    halves.insert(halves.end(), {BYTE(left ? 255 : 0), 0, BYTE(left ? 0 : 255)});
  }
  WriteFile(File("pic/halves.jpg"), JpegBytes(halves, 16, 8, true));
  ASSERT_TRUE(view->ShowPictureFile("halves", File("pic/halves.jpg").c_str()));
  EXPECT_STREQ(view->PictureId(), "halves");
  const COLORREF red = ShownPixel(view->m_hWnd, 2, 4), blue = ShownPixel(view->m_hWnd, 13, 4);
  EXPECT_GT(GetRValue(red), 200);
  EXPECT_LT(GetBValue(red), 50);
  EXPECT_GT(GetBValue(blue), 200);
  EXPECT_LT(GetRValue(blue), 50);
}

// Packed RGB rows in four quadrants: red, green / blue, white.
std::vector<BYTE> Quadrants(UINT width, UINT height) {
  std::vector<BYTE> rgb;
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      const bool right = x >= width / 2, low = y >= height / 2;
      rgb.insert(rgb.end(), {BYTE((!low && !right) || (low && right) ? 255 : 0), BYTE(right ? 255 : 0),
                             BYTE(low ? 255 : 0)});
    }
  }
  return rgb;
}

// 1,000 bytes of a picture whose header states width x height: the data ends after a few blocks.
std::string CutPictureStating(int width, int height) {
  std::vector<BYTE> noise(256 * 256 * 3);
  unsigned seed = 3;
  for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
  std::string jpeg = JpegBytes(noise, 256, 256, true);
  const std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos) return {};
  // Marker, length, precision, then the height and the width, big-endian.
  const char sides[4] = {static_cast<char>(height >> 8), static_cast<char>(height), static_cast<char>(width >> 8),
                         static_cast<char>(width)};
  jpeg.replace(frame + 5, 4, std::string(sides, 4));
  return jpeg.substr(0, 1000);
}

// What the view can show here is its scroll range, 100 x 100: a larger picture decodes at the
// smallest of the decoder's scales (1/8 ... 8/8) at which it still covers that, and the view keeps
// no more of it than it can show, straight in its one image. Each picture as the owner shows it:
// test-artifacts/picture_view_p<n>.png.
TEST_F(PictureViewTest, APictureLargerThanTheViewDecodesAtTheScaleThatStillCoversIt) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    std::string jpeg;
    SIZE decoded;  // at the scale that covers the view
    SIZE kept;
    bool quadrants;
  } cases[] = {
      {"smaller than the view", JpegBytes(ThreeByTwo(), 3, 2, false), {3, 2}, {3, 2}, false},
      {"a side a pixel past the view", JpegBytes(Quadrants(101, 50), 101, 50, true), {101, 50}, {100, 50}, true},
      {"four times the view", JpegBytes(Quadrants(400, 400), 400, 400, true), {100, 100}, {100, 100}, true},
      {"wide", JpegBytes(Quadrants(800, 200), 800, 200, true), {400, 100}, {100, 100}, true},
      {"1,000 bytes stating 8192 x 8192", CutPictureStating(8192, 8192), {1024, 1024}, {100, 100}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.jpeg.empty());
    const std::string id = "p" + std::to_string(++n), path = File("pic/" + id + ".jpg");
    WriteFile(path, c.jpeg);
    AllocationProbe probe;
    ASSERT_TRUE(view->ShowPictureFile(id.c_str(), path.c_str()));
    EXPECT_EQ(view->m_nWidth, c.kept.cx);
    EXPECT_EQ(view->m_nHeight, c.kept.cy);
    // The view's image and nothing of the picture's size beside it.
    EXPECT_LE(probe.Peak(), static_cast<std::size_t>(CRgbImage::StrideFor(c.kept.cx)) * c.kept.cy + (64u << 10));
    UpdateWindow(view->m_hWnd);
    Pump();
    const std::string shot = std::string(ORV_BIN_DIR) + "/../test-artifacts/picture_view_" + id + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(m_owner.m_hWnd, shot.c_str()));
    if (!c.quadrants) continue;
    // Points a quarter into the image kept, each the colour of its quadrant of the decoded picture.
    const CRgbImage* image = view->Image();
    for (const int x : {c.kept.cx / 4, 3 * c.kept.cx / 4}) {
      for (const int y : {c.kept.cy / 4, 3 * c.kept.cy / 4}) {
        const bool right = x >= c.decoded.cx / 2, low = y >= c.decoded.cy / 2;
        // As the image keeps it: 0x00RRGGBB read from blue, green, red bytes.
        const DWORD want = low ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
        const DWORD got = RgbPixel::GetRgb(image->At(x, y));
        for (int shift = 0; shift < 24; shift += 8) {
          EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 12)
              << x << "," << y;
        }
      }
    }
  }
}

TEST_F(PictureViewTest, AClickOnThePictureReportsItsColourAndBesideItNothing) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  WriteFile(File("pic/grey.jpg"), JpegBytes(ThreeByTwo(), 3, 2, false));
  ASSERT_TRUE(view->ShowPictureFile("grey", File("pic/grey.jpg").c_str()));
  NoticeRecorder notices;
  const struct {
    const char* what;
    int scrollY;
    POINT at;  // client point
    bool reported;
    int level;  // of the pixel clicked
  } clicks[] = {
      {"on the last pixel", 0, {2, 1}, true, 240},
      {"on the first pixel", 0, {0, 0}, true, 40},
      {"right of the last column", 0, {3, 0}, false, 0},
      {"below the last row", 0, {0, 2}, false, 0},
      {"on the last row, scrolled up by one", 1, {1, 0}, true, 200},
      {"below the last row, scrolled", 1, {1, 1}, false, 0},
  };
  // Clicks a second apart, so that none of them makes a double click.
  DWORD time = GetTickCount();
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.what);
    time += 1000;
    view->ScrollToPosition(CPoint(0, c.scrollY));
    UpdateWindow(view->m_hWnd);
    Pump();
    view->m_crPicked = 0x123456;
    POINT screen = c.at;
    ClientToScreen(view->m_hWnd, &screen);
    TestInputClick(screen.x, screen.y, 0, time);
    Pump();
    using Notices = std::vector<std::pair<WPARAM, LPARAM>>;
    const Notices expected = c.reported ? Notices{{PN_PICTURE_CLICKED, 0}} : Notices{};
    EXPECT_EQ(notices.Take(), expected);
    if (c.reported) {
      ExpectGrey(view->m_crPicked, c.level, "picked");
    } else {
      EXPECT_EQ(view->m_crPicked, 0x123456u);
    }
  }
}

TEST_F(PictureViewTest, AFileThatIsNoPictureChangesNothing) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  WriteFile(File("pic/junk.jpg"), "<html>not a picture</html>");
  for (const char* name : {"pic/missing.jpg", "pic/junk.jpg"}) {
    std::snprintf(view->m_szPicturePath, sizeof view->m_szPicturePath, "%s", File(name).c_str());
    EXPECT_FALSE(view->LoadPicture()) << name;
    EXPECT_FALSE(view->IsWindowVisible()) << "nothing shown yet, so the view stays hidden";
    EXPECT_EQ(view->Image(), nullptr);
  }
  WriteFile(File("pic/grey.jpg"), JpegBytes(ThreeByTwo(), 3, 2, false));
  ASSERT_TRUE(view->ShowPictureFile("grey", File("pic/grey.jpg").c_str()));
  const CRgbImage* shown = view->Image();
  EXPECT_FALSE(view->ShowPictureFile("junk", File("pic/junk.jpg").c_str()));
  EXPECT_EQ(view->Image(), shown);
  EXPECT_STREQ(view->PictureId(), "grey");
  ExpectGrey(ShownPixel(view->m_hWnd, 0, 0), 40, "the earlier picture stays");
}


// A picture far longer than the view on one side (about 1,000 bytes each, stating 65,296 rows or
// columns) is made no larger than the view can show, whatever scale covers the view; and a paint
// draws the view's image as it is, with no copy of it.
TEST_F(PictureViewTest, APictureFarLongerThanTheViewCostsWhatTheViewShows) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    std::string jpeg;
    SIZE kept;
  } cases[] = {
      {"562 x 65296, wider than the view (decoded at 2/8)", CutPictureStating(562, 65296), {100, 100}},
      {"90 x 65296, narrower than the view (decoded at 8/8)", CutPictureStating(90, 65296), {90, 100}},
      {"65296 x 30, lower than the view (decoded at 8/8)", CutPictureStating(65296, 30), {100, 30}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.jpeg.empty());
    EXPECT_LE(c.jpeg.size(), 1000u);
    const std::string id = "long" + std::to_string(++n), path = File("pic/" + id + ".jpg");
    WriteFile(path, c.jpeg);
    const std::size_t kept = static_cast<std::size_t>(CRgbImage::StrideFor(c.kept.cx)) * c.kept.cy;
    {
      AllocationProbe probe;
      ASSERT_TRUE(view->ShowPictureFile(id.c_str(), path.c_str()));
      EXPECT_LE(probe.Peak(), kept + (64u << 10));
    }
    EXPECT_EQ(view->m_nWidth, c.kept.cx);
    EXPECT_EQ(view->m_nHeight, c.kept.cy);
    {
      AllocationProbe probe;
      view->Invalidate(TRUE);
      UpdateWindow(view->m_hWnd);
      Pump();
      EXPECT_LT(probe.Largest(), kept / 2) << "a block of the picture's size";
      EXPECT_LT(probe.Peak(), kept / 2);
    }
    // What the window shows is the image.
    const CRgbImage* image = view->Image();
    ASSERT_NE(image, nullptr);
    RECT client{};
    GetClientRect(view->m_hWnd, &client);
    const int w = std::min<int>(c.kept.cx, client.right), h = std::min<int>(c.kept.cy, client.bottom);
    for (const POINT at : {POINT{0, 0}, POINT{w / 2, h / 3}, POINT{w - 1, h - 1}}) {
      const DWORD bgr = RgbPixel::GetRgb(image->At(at.x, at.y));
      EXPECT_EQ(ShownPixel(view->m_hWnd, at.x, at.y), RGB(bgr >> 16, (bgr >> 8) & 0xFF, bgr & 0xFF))
          << at.x << "," << at.y;
    }
    const std::string shot = std::string(ORV_BIN_DIR) + "/../test-artifacts/picture_view_" + id + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(m_owner.m_hWnd, shot.c_str()));
  }
}

// The whole picture at the scale that covers `fit`, in an image of its own.
class WholeImage : public JpegTarget {
 public:
  WholeImage() : JpegTarget(Layout::kBgr) {}
  BYTE* Rows(UINT width, UINT height, std::size_t* stride) override {
    image = std::make_unique<CRgbImage>(static_cast<int>(width), static_cast<int>(height));
    *stride = static_cast<std::size_t>(image->stride);
    return image->pixels;
  }
  std::unique_ptr<CRgbImage> image;
};

// What the view keeps of a longer picture is the top-left corner of the whole picture decoded at the
// same scale, pixel for pixel, in colour (rows sampled 2 x 2) and in grey.
TEST_F(PictureViewTest, WhatTheViewKeepsOfALongerPictureIsItsCornerPixelForPixel) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  const SIZE shown = view->ShownSize();
  const struct {
    const char* name;
    UINT width, height;
    bool colour;
  } cases[] = {
      {"tall, narrower than the view", 90, 700, true},
      {"wide, lower than the view", 700, 60, true},
      {"larger on both sides, scaled", 300, 900, true},
      {"tall and grey", 70, 400, false},
  };
  std::uint32_t seed = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> noise(static_cast<std::size_t>(c.width) * c.height * 3);
    for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::string jpeg = JpegBytes(noise, c.width, c.height, c.colour);
    ASSERT_FALSE(jpeg.empty());
    const std::string path = File("pic/noise.jpg");
    WriteFile(path, jpeg);
    ASSERT_TRUE(view->ShowPictureFile("noise", path.c_str()));
    WholeImage whole;
    ASSERT_TRUE(DecodeJpegMemoryInto(reinterpret_cast<const BYTE*>(jpeg.data()), jpeg.size(),
                                     static_cast<UINT>(shown.cx), static_cast<UINT>(shown.cy), &whole));
    const CRgbImage* kept = view->Image();
    ASSERT_EQ(kept->width, std::min<int>(whole.image->width, shown.cx));
    ASSERT_EQ(kept->height, std::min<int>(whole.image->height, shown.cy));
    EXPECT_TRUE(kept->width < whole.image->width || kept->height < whole.image->height) << "nothing left out";
    for (int y = 0; y < kept->height; ++y) {
      ASSERT_EQ(std::memcmp(kept->Row(y), whole.image->Row(y), 3 * static_cast<std::size_t>(kept->width)), 0)
          << "row " << y;
    }
  }
}

}  // namespace
}  // namespace picturetest
