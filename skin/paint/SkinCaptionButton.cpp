/*
 * Draws a caption button's glyph over a background that is already painted: a two-tone outline,
 * then the close, maximise, minimise, menu or restore figure chosen by the face number. Glyph
 * strokes use the inverse of the base colour, with white strokes laid under or beside them.
 */
#include "platform/Platform.h"
#include "skin/paint/SkinBands.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinPen.h"
#include "skin/paint/SkinSpecialFills.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

void Outline(HDC dc, int l, int t, int r, int b) {
  {
    SkinPen pen(dc, 1, kBlack);
    pen.Line(l + 3, t + 2, r - 1, t + 2);
    pen.Line(r, t + 3, r, b - 1);
    pen.Line(l + 3, b, r - 1, b);
    pen.Line(l + 2, t + 3, l + 2, b - 1);
  }
  // The white lines sit one pixel inside the black ones, and the four short diagonals round off
  // the corners.
  SkinPen pen(dc, 1, kWhite);
  pen.Line(l + 2, t + 1, r - 2, t + 1);
  pen.Line(r - 1, t + 2, r - 1, b - 1);
  pen.Line(r - 2, b - 1, l + 2, b - 1);
  pen.Line(l + 1, b - 2, l + 1, t + 2);
  pen.Line(l + 1, t + 2, l + 2, t + 1);
  pen.Line(r - 2, t + 1, r - 1, t + 2);
  pen.Line(r - 2, b - 1, r - 1, b - 2);
  pen.Line(l + 2, b - 1, l + 1, b - 2);
}

void Close(HDC dc, int l, int t, int r, int b, COLORREF k) {
  {
    // Each arm is drawn twice: first two pixels wide in the glyph colour, then one pixel wide in
    // white, starting one step in.
    SkinPen pen(dc, 2, k);
    pen.Line(l + 5, t + 5, r - 4, b - 4);
    pen.Line(l + 5, b - 4, r - 4, t + 5);
  }
  SkinPen pen(dc, 1, kWhite);
  pen.Line(l + 6, t + 6, r - 4, b - 4);
  pen.Line(l + 6, b - 5, r - 4, t + 5);
}

void Maximise(HDC dc, int l, int t, int r, int b, COLORREF k) {
  // The wider white path goes first, so the one-pixel outline in the glyph colour lands on top of
  // it.
  SkinPen(dc, 2, kWhite)
      .Path({{l + 4, t + 7}, {r - 5, t + 7}, {r - 5, b - 3}, {l + 5, b - 3}, {l + 5, t + 6}});
  SkinPen(dc, 1, k).Path({{l + 5, t + 7}, {r - 5, t + 7}, {r - 5, b - 3}, {l + 5, b - 3}, {l + 5, t + 7}});
}

void Minimise(HDC dc, int l, int b, COLORREF k) {
  SkinPen(dc, 2, kWhite).Line(l + 5, b - 6, l + 13, b - 6);
  SkinPen(dc, 1, k).Line(l + 5, b - 7, l + 14, b - 7);
}

void Menu(HDC dc, int l, int t, COLORREF k) {
  const int x = l + 6, y = t + 6;
  // A 2-by-2 block of 5-pixel squares, starting 6 pixels in from the corner. Only one square takes
  // the glyph colour; the other three use fixed colours.
  FillSolid(dc, {x, y, x + 5, y + 5}, 0x3737FF);
  FillSolid(dc, {x + 5, y, x + 10, y + 5}, 0x37FF37);
  FillSolid(dc, {x, y + 5, x + 5, y + 10}, k);
  FillSolid(dc, {x + 5, y + 5, x + 10, y + 10}, 0x37FFFF);
}

void Restore(HDC dc, int l, int t, int r, int b, COLORREF k) {
  {
    SkinPen pen(dc, 2, kWhite);
    pen.Line(l + 7, t + 7, r - 5, t + 7);
    pen.Line(l + 5, t + 11, r - 7, t + 11);
  }
  SkinPen pen(dc, 1, k);
  // This path gives the back window's right side and the visible part of its bottom. The last path
  // gives the front window its right, bottom and left sides.
  pen.Path({{r - 5, t + 7}, {r - 5, b - 5}, {r - 7, b - 5}});
  pen.Line(l + 7, t + 6, l + 7, t + 10);
  pen.Line(l + 7, t + 7, r - 5, t + 7);
  pen.Line(l + 5, t + 11, r - 7, t + 11);
  pen.Path({{r - 7, t + 10}, {r - 7, b - 3}, {l + 5, b - 3}, {l + 5, t + 9}});
}

}  // namespace

void PaintCaptionButtonFace(HDC dc, COLORREF colour, const RECT& rc, int face) {
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  Outline(dc, l, t, r, b);
  // Inverting the base colour keeps the glyph in contrast with it. An unknown face leaves only the
  // outline.
  const COLORREF k = SkinInvertColor(colour);
  switch (face) {
    case kSkinFaceClose:
      Close(dc, l, t, r, b, k);
      return;
    case kSkinFaceMaximise:
      Maximise(dc, l, t, r, b, k);
      return;
    case kSkinFaceMinimise:
      Minimise(dc, l, b, k);
      return;
    case kSkinFaceMenu:
      Menu(dc, l, t, k);
      return;
    case kSkinFaceRestore:
      Restore(dc, l, t, r, b, k);
      return;
    default:
      return;
  }
}
