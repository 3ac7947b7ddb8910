#include <gtest/gtest.h>

#include "GradientTestSupport.h"
#include "skin/paint/OffscreenDC.h"

namespace {

using skintest::PaintCanvas;

constexpr COLORREF kBg = PaintCanvas::kBackground;
constexpr COLORREF kInk = RGB(10, 200, 30);

// A rectangle at (10, 20, 110, 70): the surface is 100 x 50, drawing at the rectangle's own
// coordinates lands there on the target, and only when the context goes out of scope.
TEST(OffscreenDC, CopiesTheRectangleBackOnDestruction) {
  PaintCanvas target(130, 90);
  CDC dc;
  dc.Attach(target.dc());
  const CRect area(10, 20, 110, 70);
  {
    COffscreenDC off(&dc, &area);
    EXPECT_TRUE(off.IsOffscreen());
    EXPECT_NE(off.m_hDC, target.dc());
    BITMAP bm{};
    ASSERT_GT(GetObject(GetCurrentObject(off.m_hDC, OBJ_BITMAP), sizeof(bm), &bm), 0);
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, 50);
    off.FillSolidRect(&area, kInk);
    off.SetPixel(10, 20, RGB(1, 1, 1));
    off.SetPixel(109, 69, RGB(2, 2, 2));
    off.FillSolidRect(0, 0, 10, 90, RGB(9, 9, 9));  // outside the surface: lost
    EXPECT_EQ(target.At(50, 40), kBg) << "nothing reaches the target before the copy";
  }
  EXPECT_EQ(target.At(10, 20), RGB(1, 1, 1));
  EXPECT_EQ(target.At(109, 69), RGB(2, 2, 2));
  EXPECT_EQ(target.At(50, 40), kInk);
  EXPECT_EQ(target.At(9, 40), kBg);
  EXPECT_EQ(target.At(110, 40), kBg);
  EXPECT_EQ(target.At(50, 19), kBg);
  EXPECT_EQ(target.At(50, 70), kBg);
  EXPECT_EQ(target.At(5, 5), kBg);
  dc.Detach();
}

TEST(OffscreenDC, EmptyRectangleCopiesNothing) {
  PaintCanvas target(40, 40);
  CDC dc;
  dc.Attach(target.dc());
  const CRect empty;
  {
    COffscreenDC off(&dc, &empty);
    off.FillSolidRect(0, 0, 40, 40, kInk);
  }
  EXPECT_EQ(target.PaintedOutside({0, 0, 0, 0}), "");
  dc.Detach();
}

// The segment display's form: an empty rectangle (and a missing one) stand for the clip box.
TEST(OffscreenDC, ClipBoxForms) {
  for (bool nullRect : {false, true}) {
    PaintCanvas target(40, 30);
    CDC dc;
    dc.Attach(target.dc());
    const CRect empty;
    {
      COffscreenDC off(&dc, nullRect ? nullptr : &empty, true);
      EXPECT_EQ(off.Area(), CRect(0, 0, 40, 30));
      off.FillSolidRect(0, 0, 40, 30, kInk);
    }
    EXPECT_EQ(target.At(0, 0), kInk) << nullRect;
    EXPECT_EQ(target.At(39, 29), kInk) << nullRect;
    dc.Detach();
  }
}

// The target keeps its own context and selections; the off-screen one is gone afterwards.
TEST(OffscreenDC, TargetIsLeftAsItWas) {
  PaintCanvas target(20, 20);
  CDC dc;
  dc.Attach(target.dc());
  HGDIOBJ bitmapBefore = GetCurrentObject(target.dc(), OBJ_BITMAP);
  HDC memory = nullptr;
  {
    const CRect area(0, 0, 20, 20);
    COffscreenDC off(&dc, &area);
    memory = off.m_hDC;
    off.FillSolidRect(&area, kInk);
  }
  EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_BITMAP), bitmapBefore);
  EXPECT_EQ(GetPixel(memory, 0, 0), CLR_INVALID);
  EXPECT_EQ(target.At(19, 19), kInk);
  dc.Detach();
}

}  // namespace
