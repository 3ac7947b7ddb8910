#include <gtest/gtest.h>

#include <thread>

#include "GdiFixture.h"

namespace {

std::uint32_t Px(GdiSurface* s, int x, int y) { return s->Row(y)[x] & 0xFFFFFF; }

TEST(SurfaceDc, OriginAndVisibleClip) {
  GdiSurface* s = GdiCreateSurface(20, 10);
  HRGN vis = CreateRectRgn(5, 2, 15, 8);
  HWND wnd = reinterpret_cast<HWND>(0x1234);
  HDC dc = GdiCreateSurfaceDC(s, {5, 2}, vis, wnd);
  DeleteObject(vis);  // the DC keeps its own copy
  EXPECT_EQ(WindowFromDC(dc), wnd);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(box.bottom, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, red);
  int inside = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      bool in = x >= 5 && x < 15 && y >= 2 && y < 8;
      EXPECT_EQ(Px(s, x, y) == 0xFF0000u, in) << x << "," << y;
      inside += in;
    }
  EXPECT_EQ(inside, 60);
  // A selected clip narrows the visible region and never widens it.
  HRGN clip = CreateRectRgn(-5, 0, 3, 100);
  EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(box.bottom, 6);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, blue);
  EXPECT_EQ(Px(s, 5, 2), 0x0000FFu);
  EXPECT_EQ(Px(s, 8, 2), 0xFF0000u);
  EXPECT_EQ(Px(s, 4, 2), 0u);
  // Logical origins move drawing inside the window; GetPixel reads the surface back.
  SelectClipRgn(dc, nullptr);
  SetViewportOrgEx(dc, 2, 1, nullptr);
  SetPixel(dc, 0, 0, RGB(0, 255, 0));
  EXPECT_EQ(Px(s, 7, 3), 0x00FF00u);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, -3, 0), CLR_INVALID);  // outside the visible region
  // Reading from the window: its pixels copy into a memory bitmap.
  Canvas32 copy(10, 6);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  BitBlt(copy.dc(), 0, 0, 10, 6, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(copy.At(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(copy.At(0, 0), RGB(0, 0, 255));
  EXPECT_FALSE(SelectObject(dc, copy.bitmap()));  // bitmaps go only into memory DCs
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(WindowFromDC(dc), nullptr);
  DeleteObject(clip);
  DeleteObject(red);
  DeleteObject(blue);
  GdiDestroySurface(s);
}

TEST(SurfaceDc, ResizeKeepsTopLeftAndThreadsDrawUnderTheLock) {
  GdiSurface* s = GdiCreateSurface(4, 4);
  s->Row(1)[1] = 0x123456;
  GdiResizeSurface(s, 8, 2);
  EXPECT_EQ(s->width, 8);
  EXPECT_EQ(s->stride, 8);
  EXPECT_EQ(Px(s, 1, 1), 0x123456u);
  EXPECT_EQ(Px(s, 7, 1), 0u);
  std::thread t([s] {
    HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
    for (int i = 0; i < 200; ++i) SetPixel(dc, i % 8, 0, RGB(0, 0, i % 256));
    DeleteDC(dc);
  });
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  for (int i = 0; i < 200; ++i) SetPixel(dc, i % 8, 1, RGB(i % 256, 0, 0));
  t.join();
  EXPECT_EQ(Px(s, 7, 1), 0xC70000u);
  DeleteDC(dc);
  GdiDestroySurface(s);
}

TEST(SurfaceDc, SaveRestoreAndClipRects) {
  Canvas32 cv(10, 10);
  HDC dc = cv.dc();
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  IntersectClipRect(dc, 2, 2, 8, 8);
  ExcludeClipRect(dc, 4, 4, 6, 6);
  SetTextColor(dc, kRed);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ prev = SelectObject(dc, red);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), red);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 8);
  PatBlt(dc, 0, 0, 10, 10, PATCOPY);
  EXPECT_EQ(cv.Count(kRed), 36 - 4);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, got), 1);
  EXPECT_FALSE(PtInRegion(got, 4, 4));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetClipRgn(dc, got), 0);
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), prev);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing left to restore
  PatBlt(dc, 0, 0, 10, 10, BLACKNESS);  // the restored clip is the whole bitmap again
  EXPECT_EQ(cv.Count(kBlack), 100);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  DeleteObject(got);
  DeleteObject(red);
}

}  // namespace
