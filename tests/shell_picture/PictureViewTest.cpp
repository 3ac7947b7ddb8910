// The picture view: a picture shows in the orientation of its file, a click on it reports the
// colour under the pointer and a click beside it nothing, and a file that is no picture changes
// nothing.
#include <cstdlib>

#include "common/PrivateNotify.h"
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

// 1,000 bytes of a picture whose header states 8192 x 8192: the data ends after a few blocks.
std::string CutPictureStatingItsSize() {
  std::vector<BYTE> noise(256 * 256 * 3);
  unsigned seed = 3;
  for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245u + 12345u) >> 16);
  std::string jpeg = JpegBytes(noise, 256, 256, true);
  const std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos) return {};
  // Marker, length, precision, then the height and the width.
  jpeg.replace(frame + 5, 4, std::string("\x20\x00\x20\x00", 4));
  return jpeg.substr(0, 1000);
}

// What the view can show here is its scroll range, 100 x 100: a larger picture decodes at the
// smallest of the decoder's scales (1/8 ... 8/8) at which it still covers that, straight into the
// view's one image. Each picture as the owner shows it: test-artifacts/picture_view_p<n>.png.
TEST_F(PictureViewTest, APictureLargerThanTheViewDecodesAtTheScaleThatStillCoversIt) {
  mypicscrollview* view = CreateView();
  ASSERT_NE(view, nullptr);
  const struct {
    const char* name;
    std::string jpeg;
    int width, height;  // shown
    bool quadrants;
  } cases[] = {
      {"smaller than the view", JpegBytes(ThreeByTwo(), 3, 2, false), 3, 2, false},
      {"a side a pixel past the view", JpegBytes(Quadrants(101, 50), 101, 50, true), 101, 50, true},
      {"four times the view", JpegBytes(Quadrants(400, 400), 400, 400, true), 100, 100, true},
      {"wide", JpegBytes(Quadrants(800, 200), 800, 200, true), 400, 100, true},
      {"1,000 bytes stating 8192 x 8192", CutPictureStatingItsSize(), 1024, 1024, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.jpeg.empty());
    const std::string id = "p" + std::to_string(++n), path = File("pic/" + id + ".jpg");
    WriteFile(path, c.jpeg);
    AllocationProbe probe;
    ASSERT_TRUE(view->ShowPictureFile(id.c_str(), path.c_str()));
    EXPECT_EQ(view->m_nWidth, c.width);
    EXPECT_EQ(view->m_nHeight, c.height);
    // The view's image and nothing of the picture's size beside it.
    EXPECT_LE(probe.Peak(), static_cast<std::size_t>(CRgbImage::StrideFor(c.width)) * c.height + (64u << 10));
    UpdateWindow(view->m_hWnd);
    Pump();
    const std::string shot = std::string(ORV_BIN_DIR) + "/../test-artifacts/picture_view_" + id + ".png";
    EXPECT_TRUE(PlatformSaveWindowPng(m_owner.m_hWnd, shot.c_str()));
    if (!c.quadrants) continue;
    const CRgbImage* image = view->Image();
    const struct {
      int x, y;
      DWORD bgr;  // as the image keeps it: 0x00RRGGBB read from blue, green, red bytes
    } probes[] = {{c.width / 4, c.height / 4, 0xFF0000},
                  {3 * c.width / 4, c.height / 4, 0x00FF00},
                  {c.width / 4, 3 * c.height / 4, 0x0000FF},
                  {3 * c.width / 4, 3 * c.height / 4, 0xFFFFFF}};
    for (const auto& p : probes) {
      const DWORD got = RgbPixel::GetRgb(image->At(p.x, p.y));
      for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((p.bgr >> shift) & 0xFF), 12)
            << p.x << "," << p.y;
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

}  // namespace
}  // namespace picturetest
