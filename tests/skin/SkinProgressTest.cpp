// The skinned progress bar: its pen recipe pixel by pixel, the bar's length, the vertical forms and
// the running stripes.
#include <string>
#include <vector>

#include "SlidersTestSupport.h"
#include "skin/controls/SkinProgress.h"

namespace {

using sliderstest::HostTest;

// Shades of one base colour as the bar derives them, written out by hand.
struct Shades {
  // The base colour, three lighter steps and two darker steps, in the order the bar's strokes use
  // them.
  COLORREF base, light1, light2, light3, dark1, dark2;
};

// Channels near the top stop short of 255 and dark ones below 51 keep their value.
const Shades kMixed = {RGB(110, 120, 100), RGB(161, 171, 151), RGB(212, 222, 202),
                       RGB(212, 222, 253), RGB(59, 69, 49),    RGB(8, 18, 49)};
// All-white base: every light step saturates at 255, and the darks fall 51 per step (255, 204,
// 153).
const Shades kWhite = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                       RGB(255, 255, 255), RGB(204, 204, 204), RGB(153, 153, 153)};

// What a spot should show: one of the bar's own shades, or the system face, blend or shadow drawn
// around the bar.
enum Kind { kBase, kL1, kL2, kL3, kD1, kD2, kFace, kBlend, kShadow };

// System colours are read on each call, so expectations follow whatever colour scheme the test
// machine has.
COLORREF Expected(const Shades& s, Kind k) {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  // For example, a = 160 and b = 105 give 160 + (-55 - 1) / 2 = 132, the floor of 132.5.
  auto half = [](int a, int b) { return a + (b - a - ((b - a) & 1)) / 2; };  // floor of half the step
  switch (k) {
    case kBase:
      return s.base;
    case kL1:
      return s.light1;
    case kL2:
      return s.light2;
    case kL3:
      return s.light3;
    case kD1:
      return s.dark1;
    case kD2:
      return s.dark2;
    case kFace:
      return GetSysColor(COLOR_BTNFACE);
    case kBlend:
      return RGB(half(GetRValue(shadow), GetRValue(dark)), half(GetGValue(shadow), GetGValue(dark)),
                 half(GetBValue(shadow), GetBValue(dark)));
    // kShadow lands here.
    default:
      return shadow;
  }
}

struct Spot {
  int x, y;
  Kind kind;
};

// Each test owns one bar, created as a child of host_ with its top-left corner at (10, 10).
class SkinProgressTest : public HostTest {
 protected:
  // A failed Create is recorded by EXPECT, but the test goes on and later pixel checks will fail.
  CSkinProgress& Make(int w, int h, DWORD style = 0) {
    EXPECT_TRUE(bar_.Create(WS_VISIBLE | style, CRect(10, 10, 10 + w, 10 + h), &host_, 1006));
    return bar_;
  }
  // PBM_SETRANGE32 carries the full 32-bit lower bound in wParam, which allows negative ranges
  // such as -50..50.
  void Set(int lower, int upper, int pos) {
    bar_.SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
    bar_.SetPos(pos);
  }
  // Reads pixels in the bar's own client coordinates and reports the spot's kind number on
  // mismatch.
  void ExpectSpots(const Shades& s, const std::vector<Spot>& spots) {
    for (const Spot& p : spots)
      EXPECT_EQ(Pixel(bar_, p.x, p.y), Expected(s, p.kind))
          << "at " << p.x << "," << p.y << " kind " << p.kind;
  }
  CSkinProgress bar_;
};

// Across a 100 by 20 bar, rows from the top go D1, base, L1, L2, up to L3 in the middle, then back
// down to D2 on the bottom row; the right columns end in D1 and D2 the same way.
TEST_F(SkinProgressTest, FullHorizontalBarFollowsThePenRecipe) {
  Make(100, 20);
  Set(0, 100, 100);
  bar_.SetColor(kMixed.base);
  EXPECT_EQ(bar_.GetColor(), kMixed.base);
  ExpectSpots(kMixed, {
                          {0, 10, kBase},  {1, 0, kBase}, {50, 0, kD1},  {50, 1, kBase}, {98, 1, kBase},
                          {50, 2, kL1},    {50, 3, kL2},  {50, 10, kL3}, {50, 15, kL2},  {50, 16, kL1},
                          {50, 17, kBase}, {50, 18, kD1}, {50, 19, kD2}, {99, 10, kD2},  {98, 10, kD1},
                          {97, 10, kL2},   {1, 1, kL1},   {1, 2, kL2},   {1, 16, kL2},   {1, 17, kL1},
                          {1, 18, kBase},  {1, 19, kD1},  {99, 0, kD1},
                      });
}

TEST_F(SkinProgressTest, ShadesStopAtTheChannelLimits) {
  const Shades cases[] = {kMixed, kWhite};
  Make(100, 20);
  Set(0, 100, 100);
  for (const Shades& s : cases) {
    bar_.SetColor(s.base);
    ExpectSpots(s,
                {{50, 2, kL1}, {50, 3, kL2}, {50, 10, kL3}, {50, 17, kBase}, {50, 18, kD1}, {50, 19, kD2}});
  }
}

TEST_F(SkinProgressTest, BarLengthFollowsThePositionInItsRange) {
  const struct {
    int lower, upper, pos, extent;
  } cases[] = {{0, 100, 0, 0},   {0, 200, 50, 25}, {0, 100, 100, 100},
               {-50, 50, 0, 50}, {0, 3, 1, 33},    {7, 7, 7, 0}};
  Make(100, 20);
  bar_.SetColor(kMixed.base);
  for (const auto& c : cases) {
    Set(c.lower, c.upper, c.pos);
    SCOPED_TRACE(testing::Message() << c.lower << ".." << c.upper << " at " << c.pos);
    // With no extent, column 0 is plain face and not bar.
    EXPECT_EQ(Pixel(bar_, 0, 10), Expected(kMixed, c.extent > 0 ? kBase : kFace));
    if (c.extent > 0) {
      // The bar's last filled column takes the darkest shade.
      EXPECT_EQ(Pixel(bar_, c.extent - 1, 10), Expected(kMixed, kD2));
    }
    if (c.extent > 0 && c.extent < 100) {
      // Just past a partial bar comes the blended shadow column, then the shadow, then the face.
      EXPECT_EQ(Pixel(bar_, c.extent, 10), Expected(kMixed, kBlend));
    }
    // These guards keep reads inside the 100-pixel width when the bar is full or nearly full.
    if (c.extent + 1 < 100) {
      EXPECT_EQ(Pixel(bar_, c.extent + 1, 10), Expected(kMixed, c.extent > 0 ? kShadow : kFace));
    }
    if (c.extent + 2 < 100) {
      EXPECT_EQ(Pixel(bar_, c.extent + 2, 10), Expected(kMixed, kFace));
    }
  }
}

// The vertical bar is the horizontal recipe turned on its side: shades run across x, and the bar
// grows up from row 59.
TEST_F(SkinProgressTest, VerticalBarsRiseFromTheBottom) {
  Make(20, 60, PBS_VERTICAL);
  bar_.SetColor(kMixed.base);
  Set(0, 60, 60);
  ExpectSpots(kMixed, {
                          {10, 0, kBase},
                          {0, 30, kD1},
                          {1, 30, kBase},
                          {2, 30, kL1},
                          {3, 30, kL2},
                          {10, 30, kL3},
                          {15, 30, kL2},
                          {16, 30, kL1},
                          {17, 30, kBase},
                          {18, 30, kD1},
                          {19, 30, kD2},
                          {10, 59, kD2},
                          {10, 58, kD1},
                          {1, 1, kL1},
                          {19, 1, kD1},
                          {18, 1, kBase},
                          {0, 1, kBase},
                      });
  // Three pixels high: a plain block outlined in the first dark shade.
  Set(0, 60, 3);
  // The 3-pixel bar covers rows 57 to 59; only the middle row's inner pixels keep the base.
  ExpectSpots(kMixed,
              {{10, 58, kBase}, {0, 58, kD1}, {19, 58, kD1}, {10, 57, kD1}, {10, 59, kD1}, {10, 56, kFace}});
}

// The phase of the stripes read back from the top row: the darkest line starts one pixel after it.
int StripePhase(HWND bar, COLORREF darkest) {
  // The stripe pattern repeats every 20 pixels, so one period is enough; -1 means the darkest
  // shade wasn't found at all.
  for (int x = 1; x <= 20; ++x)
    if (HostTest::Pixel(bar, x, 0) == darkest) return x - 1;
  return -1;
}

// The position is only 10, yet the stripes must fill the whole 100-pixel width while animated.
TEST_F(SkinProgressTest, AnimatedStripesRunThroughTheWholeBar) {
  Make(100, 20);
  bar_.SetColor(kMixed.base);
  Set(0, 100, 10);
  bar_.SetAnimated(TRUE);
  EXPECT_TRUE(bar_.IsAnimated());
  // Phase 0: on row y the stripe's line k lies at x = k + y (mod 20).
  const std::vector<Spot> phase0 = {
      {1, 0, kD2}, {2, 0, kD1},   {3, 0, kBase}, {4, 0, kL1},   {5, 0, kL2},  {6, 0, kL3},
      {7, 0, kL2}, {8, 0, kL1},   {9, 0, kBase}, {10, 0, kD1},  {11, 0, kL3}, {21, 0, kD2},
      {6, 5, kD2}, {80, 19, kD2}, {81, 10, kL3}, {99, 19, kL3},
  };
  // Reads every phase-0 spot through one window DC, released straight after.
  HDC dc = GetDC(bar_);
  for (const Spot& p : phase0)
    EXPECT_EQ(GetPixel(dc, p.x, p.y), Expected(kMixed, p.kind)) << p.x << "," << p.y;
  ReleaseDC(bar_, dc);

  COLORREF darkest = Expected(kMixed, kD2);
  // A phase above 0 proves the timer redrew the stripes; PumpUntil runs messages until this
  // predicate holds.
  ASSERT_TRUE(PumpUntil([&] { return StripePhase(bar_, darkest) > 0; })) << "the stripes move on their timer";
  int phase = StripePhase(bar_, darkest);
  // Row 4 is the top row shifted by 4. With phase 3 the darkest pixel on row 0 is at x = 4, and on
  // row 4 the test expects it at (3 + 5) % 20 + 20 = 28.
  EXPECT_EQ(Pixel(bar_, (phase + 5) % 20 + 20, 4), Expected(kMixed, kD2)) << "every row moves together";

  bar_.SetAnimated(FALSE);
  EXPECT_FALSE(bar_.IsAnimated());
  // Once stopped, the bar shows its extent of 10 again: column 9 is the darkest edge and column 50
  // is face.
  EXPECT_EQ(Pixel(bar_, 9, 19), Expected(kMixed, kD2)) << "the still bar is back at its position";
  EXPECT_EQ(Pixel(bar_, 50, 10), Expected(kMixed, kFace));
}

// Vertical stripes run along diagonals: (5, 25) is darkest, since 25 - 5 = 20, which is 0 mod 20.
TEST_F(SkinProgressTest, VerticalStripesClimbDiagonally) {
  Make(20, 60, PBS_VERTICAL);
  bar_.SetColor(kMixed.base);
  bar_.SetAnimated(TRUE);
  // Phase 0: the line k of a stripe passes (x, y) where y - x = k (mod 20).
  ExpectSpots(kMixed, {{0, 0, kD2},
                       {0, 1, kD1},
                       {0, 2, kBase},
                       {0, 3, kL1},
                       {0, 4, kL2},
                       {0, 5, kL3},
                       {0, 9, kD1},
                       {0, 10, kL3},
                       {5, 25, kD2},
                       {10, 13, kL1}});
  bar_.SetAnimated(FALSE);
}

// These cases only need to paint without crashing: zero-width, zero-height and 1 by 1 bars, some
// of them animated. Each animated one is switched off before DestroyWindow.
TEST_F(SkinProgressTest, EmptyControlsPaintWithoutFault) {
  const struct {
    int w, h;
    DWORD style;
    BOOL animated;
  } cases[] = {{0, 0, 0, FALSE}, {0, 20, 0, TRUE}, {30, 0, PBS_VERTICAL, FALSE}, {1, 1, PBS_VERTICAL, TRUE}};
  for (const auto& c : cases) {
    CSkinProgress bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | c.style, CRect(10, 10, 10 + c.w, 10 + c.h), &host_, 7));
    bar.SetPos(50);
    bar.SetAnimated(c.animated);
    UpdateWindow(host_);
    skintest::Pump();
    bar.SetAnimated(FALSE);
    bar.DestroyWindow();
  }
  // A bar smaller than its recipe still draws the strokes that fit.
  Make(4, 4);
  bar_.SetColor(kMixed.base);
  Set(0, 10, 10);
  EXPECT_EQ(Pixel(bar_, 0, 0), kMixed.base);
}

// Builds a partial, a vertical and a running bar and saves a picture; only the save is checked.
TEST_F(SkinProgressTest, GalleryPicture) {
  CSkinProgress part, vertical, running;
  ASSERT_TRUE(part.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &host_, 1));
  ASSERT_TRUE(vertical.Create(WS_VISIBLE | PBS_VERTICAL, CRect(220, 10, 240, 110), &host_, 2));
  ASSERT_TRUE(running.Create(WS_VISIBLE, CRect(10, 40, 210, 60), &host_, 3));
  part.SetColor(RGB(40, 110, 200));
  part.SetPos(40);
  vertical.SetColor(RGB(200, 90, 40));
  vertical.SetPos(70);
  running.SetColor(RGB(60, 160, 60));
  running.SetAnimated(TRUE);
  UpdateWindow(host_);
  skintest::Pump();
  EXPECT_TRUE(PlatformSaveWindowPng(host_, skintest::ArtifactPath("skin-progress.png").c_str()));
  running.SetAnimated(FALSE);
}

}  // namespace
