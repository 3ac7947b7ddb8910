// The seven-segment display: which segments each character lights, the dimmed figure behind it, the
// spacing of a clock text and the sizes taken from the first paint.
#include <string>

#include "SlidersTestSupport.h"
#include "skin/controls/SegmentDisplay.h"

namespace {

using sliderstest::HostTest;

// A 30-pixel-high display: segment thickness 1 and length 10. One probe pixel inside each segment
// of a figure starting at x = 0, in the order top, upper right, lower right, bottom, lower left,
// upper left, middle.
const POINT kProbes30[] = {{5, 1}, {11, 7}, {11, 18}, {5, 24}, {1, 18}, {1, 7}, {5, 13}};
const int kBits[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02};

class SegmentDisplayTest : public HostTest {
 protected:
  CSegmentDisplay& Make(int w, int h) {
    EXPECT_TRUE(display_.Create("", WS_VISIBLE, CRect(10, 10, 10 + w, 10 + h), &host_, 1078));
    return display_;
  }
  COLORREF At(int x, int y) { return Pixel(display_, x, y); }
  CSegmentDisplay display_;
};

TEST_F(SegmentDisplayTest, EachCharacterLightsItsSegmentsOverADimmedEight) {
  const struct {
    char ch;
    int lit;  // segment bits
  } cases[] = {{'0', 252}, {'1', 96},  {'2', 218}, {'3', 242}, {'4', 102}, {'5', 182}, {'6', 190},
               {'7', 224}, {'8', 254}, {'9', 246}, {'-', 2},   {'A', 0},   {' ', 0}};
  Make(200, 30);
  const COLORREF green = RGB(0, 255, 0), ghost = RGB(0, 0x55, 0), black = RGB(0, 0, 0);
  for (const auto& c : cases) {
    display_.SetText(std::string(1, c.ch).c_str());
    for (int s = 0; s < 7; ++s)
      EXPECT_EQ(At(kProbes30[s].x, kProbes30[s].y), (c.lit & kBits[s]) ? green : ghost)
          << "'" << c.ch << "' segment " << s;
    EXPECT_EQ(At(6, 6), black) << "the figure's inside stays background";
  }
  // Without the dimmed figure the unlit segments show the background.
  display_.ShowGhostSegments(FALSE).SetText("1");
  EXPECT_EQ(At(5, 1), black);
  EXPECT_EQ(At(11, 7), green);
}

TEST_F(SegmentDisplayTest, PointAndColonAreShortBars) {
  Make(200, 30);
  const COLORREF green = RGB(0, 255, 0), ghost = RGB(0, 0x55, 0), black = RGB(0, 0, 0);
  display_.SetText(".");
  EXPECT_EQ(At(2, 24), green);
  EXPECT_EQ(At(4, 24), green);
  EXPECT_EQ(At(7, 24), ghost) << "the point ends at half a segment";
  display_.SetText(":");
  EXPECT_EQ(At(4, 10), green);
  EXPECT_EQ(At(6, 10), green);
  EXPECT_EQ(At(7, 10), black);
  EXPECT_EQ(At(5, 21), green);
  EXPECT_EQ(At(5, 1), black) << "a colon has no dimmed figure";
}

TEST_F(SegmentDisplayTest, ClockTextAdvancesAroundTheColon) {
  Make(200, 30);
  display_.SetText("12:30");
  const COLORREF green = RGB(0, 255, 0), ghost = RGB(0, 0x55, 0);
  // Figures start at 0, 14, 25 (the colon), 36 and 50.
  EXPECT_EQ(At(0 + 11, 7), green);  // '1' upper right
  EXPECT_EQ(At(0 + 5, 1), ghost);
  EXPECT_EQ(At(14 + 5, 1), green);  // '2' top
  EXPECT_EQ(At(14 + 1, 7), ghost);
  EXPECT_EQ(At(25 + 5, 10), green);  // the colon's upper bar
  EXPECT_EQ(At(36 + 5, 13), green);  // '3' middle
  EXPECT_EQ(At(36 + 1, 18), ghost);
  EXPECT_EQ(At(50 + 1, 18), green);  // '0' lower left
  EXPECT_EQ(At(50 + 5, 13), ghost);
}

TEST_F(SegmentDisplayTest, SizesComeFromTheFirstPaint) {
  // Ten pixels high: thickness 1 (0.6 raised to 1) and length 3, so the top bar is (2,1)..(3,1).
  Make(100, 10);
  display_.SetText("8");
  const COLORREF green = RGB(0, 255, 0), black = RGB(0, 0, 0);
  EXPECT_EQ(At(2, 1), green);
  EXPECT_EQ(At(4, 1), black);
  EXPECT_EQ(At(4, 3), green) << "upper right at x = L + T";
  // Growing the control later keeps those sizes.
  display_.MoveWindow(10, 10, 100, 60);
  display_.Invalidate();
  EXPECT_EQ(At(2, 1), green);
  EXPECT_EQ(At(4, 1), black);
  EXPECT_EQ(At(4, 30), black);
}

TEST_F(SegmentDisplayTest, ColoursAndTheirSystemDefaults) {
  Make(200, 30);
  display_.SetText("1");
  display_.SetSegmentColor(RGB(90, 30, 240));
  EXPECT_EQ(At(11, 7), RGB(90, 30, 240));
  EXPECT_EQ(At(5, 1), RGB(30, 10, 80)) << "each channel a third";
  display_.SetGhostColor(RGB(1, 2, 3));
  EXPECT_EQ(At(5, 1), RGB(1, 2, 3));
  display_.SetBkColor(RGB(200, 100, 50));
  EXPECT_EQ(At(6, 6), RGB(200, 100, 50));
  display_.SetBkColor(static_cast<COLORREF>(-1));
  EXPECT_EQ(At(6, 6), GetSysColor(COLOR_BTNFACE));
  display_.SetSegmentColor(static_cast<COLORREF>(-1));
  EXPECT_EQ(At(11, 7), GetSysColor(COLOR_BTNTEXT));
}

TEST_F(SegmentDisplayTest, ShowTimeFormatsTheClock) {
  Make(200, 30);
  display_.ShowTime("%H:%M");
  const CString& text = display_.GetText();
  ASSERT_EQ(text.GetLength(), 5);
  EXPECT_EQ(text[2], ':');
  for (int i : {0, 1, 3, 4}) EXPECT_NE(CSegmentDisplay::GlyphCode(text[i]), 0) << text[i];
  EXPECT_EQ(At(25 + 5, 10), RGB(0, 255, 0)) << "the colon is drawn";
}

TEST_F(SegmentDisplayTest, GalleryPicture) {
  Make(160, 40);
  display_.SetText("12:30-4.5");
  UpdateWindow(host_);
  skintest::Pump();
  EXPECT_TRUE(PlatformSaveWindowPng(host_, skintest::ArtifactPath("skin-segment-display.png").c_str()));
}

}  // namespace
