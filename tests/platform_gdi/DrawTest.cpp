#include <gtest/gtest.h>

#include "GdiFixture.h"

namespace {

struct LineCase {
  POINT a, b;
  const char* picture;  // 6x4
};

TEST(Draw, LinesLeaveOutTheEndPoint) {
  const LineCase cases[] = {
      {{0, 0}, {5, 0}, "#####.\n......\n......\n......\n"},
      {{5, 1}, {0, 1}, "......\n.#####\n......\n......\n"},
      {{0, 0}, {0, 3}, "#.....\n#.....\n#.....\n......\n"},
      {{0, 0}, {3, 3}, "#.....\n.#....\n..#...\n......\n"},
      {{0, 0}, {6, 2}, "##....\n..###.\n.....#\n......\n"},
      {{2, 2}, {2, 2}, "......\n......\n......\n......\n"},
  };
  for (const auto& c : cases) {
    Canvas32 cv(6, 4);
    MoveToEx(cv.dc(), c.a.x, c.a.y, nullptr);
    LineTo(cv.dc(), c.b.x, c.b.y);
    EXPECT_EQ(cv.Picture(kBlack), c.picture) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    POINT cur;
    GetCurrentPositionEx(cv.dc(), &cur);
    EXPECT_EQ(cur.x, c.b.x);
  }
}

TEST(Draw, XorLinesUndoThemselvesAndRop2Table) {
  Canvas32 cv(8, 3);
  SetROP2(cv.dc(), R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(cv.dc(), pen);
  MoveToEx(cv.dc(), 0, 1, nullptr);
  LineTo(cv.dc(), 8, 1);
  EXPECT_EQ(cv.Count(kBlack), 8);
  MoveToEx(cv.dc(), 0, 1, nullptr);
  LineTo(cv.dc(), 8, 1);
  EXPECT_EQ(cv.Count(kWhite), 24);
  SelectObject(cv.dc(), old);
  DeleteObject(pen);

  // Each binary operation over pen 0x0F0F0F (as red channel 0x0F) and destination 0x33.
  struct {
    int rop;
    int expect;
  } table[] = {{R2_BLACK, 0x00},       {R2_NOTMERGEPEN, 0xC0}, {R2_MASKNOTPEN, 0x30}, {R2_NOTCOPYPEN, 0xF0},
               {R2_MASKPENNOT, 0x0C},  {R2_NOT, 0xCC},        {R2_XORPEN, 0x3C},     {R2_NOTMASKPEN, 0xFC},
               {R2_MASKPEN, 0x03},     {R2_NOTXORPEN, 0xC3},  {R2_NOP, 0x33},        {R2_MERGENOTPEN, 0xF3},
               {R2_COPYPEN, 0x0F},     {R2_MERGEPENNOT, 0xCF}, {R2_MERGEPEN, 0x3F},  {R2_WHITE, 0xFF}};
  for (const auto& t : table) {
    Canvas32 c(2, 1, RGB(0x33, 0x33, 0x33));
    SetROP2(c.dc(), t.rop);
    HPEN p = CreatePen(PS_SOLID, 1, RGB(0x0F, 0x0F, 0x0F));
    SelectObject(c.dc(), p);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 2, 0);
    EXPECT_EQ(GetRValue(c.At(0, 0)), t.expect) << "rop2 " << t.rop;
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(p);
  }
}

TEST(Draw, RectangleEdgesAndNullPen) {
  Canvas32 cv(6, 5);
  SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(cv.dc(), red);
  Rectangle(cv.dc(), 0, 0, 5, 4);
  EXPECT_EQ(cv.Picture(kRed), "#####.\n#...#.\n#...#.\n#####.\n......\n");
  EXPECT_EQ(cv.Picture(kBlack), "......\n.###..\n.###..\n......\n......\n");
  // Without a pen the fill stops one pixel short of the right and bottom edges.
  cv.Fill(kWhite);
  SelectObject(cv.dc(), GetStockObject(NULL_PEN));
  Rectangle(cv.dc(), 0, 0, 5, 4);
  EXPECT_EQ(cv.Picture(kBlack), "####..\n####..\n####..\n......\n......\n");
  // A hollow brush leaves the inside alone.
  cv.Fill(kWhite);
  SelectObject(cv.dc(), red);
  SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(cv.dc(), 1, 1, 4, 4);
  EXPECT_EQ(cv.Count(kRed), 8);
  SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST(Draw, RoundRectAndEllipseStayInsideAndCutCorners) {
  Canvas32 cv(24, 16);
  SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(cv.dc(), red);
  RoundRect(cv.dc(), 2, 2, 22, 14, 8, 8);
  for (int x = 0; x < 24; ++x) {
    EXPECT_EQ(cv.At(x, 1), kWhite);
    EXPECT_EQ(cv.At(x, 14), kWhite);
  }
  EXPECT_EQ(cv.At(2, 2), kWhite);    // corner cut
  EXPECT_EQ(cv.At(21, 13), kWhite);  // corner cut
  EXPECT_EQ(cv.At(12, 2), kRed);     // straight top edge on the top row
  EXPECT_EQ(cv.At(12, 13), kRed);    // bottom edge on bottom - 1
  EXPECT_EQ(cv.At(2, 8), kRed);
  EXPECT_EQ(cv.At(21, 8), kRed);
  EXPECT_EQ(cv.At(12, 8), kBlack);
  cv.Fill(kWhite);
  Ellipse(cv.dc(), 0, 0, 24, 16);
  EXPECT_EQ(cv.At(0, 0), kWhite);
  EXPECT_EQ(cv.At(12, 0), kRed);
  EXPECT_EQ(cv.At(0, 8), kRed);
  EXPECT_EQ(cv.At(23, 8), kRed);
  EXPECT_EQ(cv.At(12, 8), kBlack);
  SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST(Draw, WidePensCoverTheirWidth) {
  Canvas32 cv(12, 8);
  HPEN p2 = CreatePen(PS_SOLID, 2, kBlack);
  SelectObject(cv.dc(), p2);
  MoveToEx(cv.dc(), 2, 4, nullptr);
  LineTo(cv.dc(), 10, 4);
  // Two rows, no gaps between the ends.
  for (int x = 2; x < 10; ++x) {
    EXPECT_EQ(cv.At(x, 3), kBlack) << x;
    EXPECT_EQ(cv.At(x, 4), kBlack) << x;
  }
  EXPECT_EQ(cv.At(6, 2), kWhite);
  EXPECT_EQ(cv.At(6, 5), kWhite);
  SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(p2);
}

TEST(Draw, FillFrameInvertAndFocusRect) {
  Canvas32 cv(6, 5);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT rc{1, 1, 5, 4};
  FillRect(cv.dc(), &rc, red);
  EXPECT_EQ(cv.Picture(kRed), "......\n.####.\n.####.\n.####.\n......\n");
  cv.Fill(kWhite);
  FrameRect(cv.dc(), &rc, red);
  EXPECT_EQ(cv.Picture(kRed), "......\n.####.\n.#..#.\n.####.\n......\n");
  InvertRect(cv.dc(), &rc);
  EXPECT_EQ(cv.At(2, 2), kBlack);
  // A system colour index plus one fills with that colour (5: the window colour, white).
  FillRect(cv.dc(), &rc, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(5 + 1)));
  EXPECT_EQ(cv.At(2, 2), kWhite);
  EXPECT_EQ(cv.At(1, 1), kWhite);
  InvertRect(cv.dc(), &rc);
  FrameRect(cv.dc(), &rc, red);
  InvertRect(cv.dc(), &rc);
  EXPECT_EQ(cv.At(1, 1), RGB(0, 255, 255));
  cv.Fill(kWhite);
  RECT all{0, 0, 6, 5};
  DrawFocusRect(cv.dc(), &all);
  int dots = cv.Count(kBlack);
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, 18);  // dotted, not solid
  DrawFocusRect(cv.dc(), &all);
  EXPECT_EQ(cv.Count(kWhite), 30);  // drawing twice restores
  DeleteObject(red);
}

TEST(Draw, FloodFillBorderAndSurface) {
  Canvas32 cv(8, 6);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(cv.dc(), red);
  SelectObject(cv.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(cv.dc(), 1, 1, 7, 5);
  SelectObject(cv.dc(), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FloodFill(cv.dc(), 3, 3, kRed));
  EXPECT_EQ(cv.Picture(kBlack), "........\n........\n..####..\n..####..\n........\n........\n");
  // Surface mode: fill the white outside, which wraps around the frame.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(cv.dc(), green);
  EXPECT_TRUE(ExtFloodFill(cv.dc(), 0, 0, kWhite, FLOODFILLSURFACE));
  EXPECT_EQ(cv.Count(RGB(0, 255, 0)), 48 - 24);
  // Starting on the border colour fills nothing.
  EXPECT_FALSE(FloodFill(cv.dc(), 1, 1, kRed));
  SelectObject(cv.dc(), GetStockObject(BLACK_PEN));
  SelectObject(cv.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(green);
}

TEST(Draw, GradientFillBands) {
  Canvas32 cv(256, 4);
  TRIVERTEX v[2] = {{0, 0, 0x0000, 0x0000, 0xFF00, 0}, {256, 4, 0xFF00, 0x8000, 0x0000, 0}};
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(cv.dc(), v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(cv.At(0, 0), RGB(0, 0, 255));  // starts at the first vertex's colour
  EXPECT_EQ(cv.At(128, 2), RGB(127, 64, 127));
  EXPECT_EQ(cv.At(255, 3), RGB(254, 127, 0));  // the far edge is exclusive
  for (int x = 1; x < 256; ++x) EXPECT_GE(GetRValue(cv.At(x, 0)), GetRValue(cv.At(x - 1, 0)));
  Canvas32 cv2(4, 10);
  TRIVERTEX w[2] = {{0, 0, 0, 0, 0, 0}, {4, 10, 0xFF00, 0xFF00, 0xFF00, 0}};
  ASSERT_TRUE(GradientFill(cv2.dc(), w, 2, &gr, 1, GRADIENT_FILL_RECT_V));
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(cv2.At(0, y), cv2.At(3, y));  // rows are uniform
    EXPECT_EQ(GetRValue(cv2.At(0, y)), y * 255 / 10) << y;
  }
  GRADIENT_RECT bad{0, 7};
  EXPECT_FALSE(GradientFill(cv.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(Draw, RegionsFillFrameAndInvert) {
  Canvas32 cv(8, 8);
  HRGN r = CreateRectRgn(1, 1, 7, 7);
  HBRUSH red = CreateSolidBrush(kRed);
  FrameRgn(cv.dc(), r, red, 2, 1);
  EXPECT_EQ(cv.Picture(kRed),
            "........\n.######.\n.##..##.\n.##..##.\n.##..##.\n.##..##.\n.######.\n........\n");
  cv.Fill(kWhite);
  SetViewportOrgEx(cv.dc(), 1, 0, nullptr);
  FillRgn(cv.dc(), r, red);  // region coordinates are logical, moved by the origin
  EXPECT_EQ(cv.At(1, 1), kWhite);
  EXPECT_EQ(cv.At(7, 6), kRed);
  SetViewportOrgEx(cv.dc(), 0, 0, nullptr);
  InvertRgn(cv.dc(), r);
  EXPECT_EQ(cv.At(1, 1), kBlack);
  DeleteObject(r);
  DeleteObject(red);
}

TEST(Draw, DrawEdgeRaisedAndAdjust) {
  Canvas32 cv(6, 6);
  RECT rc{0, 0, 6, 6};
  DrawEdge(cv.dc(), &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.bottom, 4);
  // Sunken: shadow outside and dark shadow inside on the top-left, light on the bottom-right.
  EXPECT_LT(GetRValue(cv.At(2, 0)), 200);
  EXPECT_LT(GetRValue(cv.At(1, 2)), GetRValue(cv.At(0, 2)));
  EXPECT_EQ(cv.At(2, 5), kWhite);
  EXPECT_EQ(cv.At(5, 2), kWhite);
  EXPECT_GT(GetRValue(cv.At(4, 2)), 200);
  EXPECT_EQ(cv.Count(kWhite), 11 + 4);  // outer right and bottom edges; the middle is left alone
  cv.Fill(kRed);
  RECT all{0, 0, 6, 6};
  DrawEdge(cv.dc(), &all, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(cv.Count(kRed), 0);
  EXPECT_EQ(all.left, 0);  // no BF_ADJUST: the rectangle stays
}

}  // namespace

namespace {

TEST(Draw, PatternAndHatchBrushes) {
  // A 2x1 monochrome pattern: bit 0 takes the text colour, bit 1 the background colour.
  const BYTE bits[2] = {0x40, 0};  // 01 ...
  HBITMAP pat = CreateBitmap(2, 1, 1, 1, bits);
  HBRUSH pb = CreatePatternBrush(pat);
  Canvas32 cv(4, 2);
  SetTextColor(cv.dc(), kRed);
  SetBkColor(cv.dc(), RGB(0, 0, 255));
  RECT rc{0, 0, 4, 2};
  FillRect(cv.dc(), &rc, pb);
  EXPECT_EQ(cv.At(0, 0), kRed);
  EXPECT_EQ(cv.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(cv.At(2, 1), kRed);
  // A brush origin shifts the pattern.
  SetBrushOrgEx(cv.dc(), 1, 0, nullptr);
  FillRect(cv.dc(), &rc, pb);
  EXPECT_EQ(cv.At(1, 0), kRed);
  SetBrushOrgEx(cv.dc(), 0, 0, nullptr);
  // Hatch gaps take the background colour only in opaque mode.
  HBRUSH hb = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  Canvas32 h(8, 8, RGB(0, 255, 0));
  SetBkMode(h.dc(), TRANSPARENT);
  RECT all{0, 0, 8, 8};
  FillRect(h.dc(), &all, hb);
  EXPECT_EQ(h.Count(kBlack), 8);
  EXPECT_EQ(h.Count(RGB(0, 255, 0)), 56);
  SetBkMode(h.dc(), OPAQUE);
  FillRect(h.dc(), &all, hb);
  EXPECT_EQ(h.Count(kWhite), 56);
  LOGBRUSH lb{};
  GetObject(hb, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  DeleteObject(hb);
  DeleteObject(pb);
  DeleteObject(pat);
}

}  // namespace
