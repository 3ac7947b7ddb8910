// The picture view: a picture shows in the orientation of its file, a click on it reports the
// colour under the pointer and a click beside it nothing, and a file that is no picture changes
// nothing.
#include <cstdlib>

#include "common/PrivateNotify.h"
#include "platform/display/TestInput.h"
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
