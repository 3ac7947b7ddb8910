// Three-piece tiling of a frame edge from a bitmap: the piece before the tile range at the start,
// the tile range repeated (the last repetition cut to fit) and the rest of the bitmap at the far end.
// The bitmap holds two looks side by side across the edge: active first, inactive second.
#pragma once

#include "imaging/TransBitmap.h"

struct EdgeTiling {
  bool horizontal = true;  // along x (caption, bottom) or along y (sides)
  int x = 0;
  int y = 0;
  int length = 0;
  int tileFirst = 0;  // first pixel of the repeated piece
  int tileLast = 0;   // end of the repeated piece
  bool inactive = false;
  bool transparent = false;
  COLORREF key = 0;
};

// The tile range with its end forced above its start.
inline void ForceTileOrder(int& first, int& last) {
  if (last <= first) last = first + 1;
}

void DrawEdgeTiled(HDC hdc, CTransBitmap& bitmap, const EdgeTiling& edge);

// Tiles the whole bitmap over (0, 0, width, height): width / tile width + 1 columns and
// height / tile height + 1 rows, the last ones clipped by the caller's context.
void TileBitmap(HDC hdc, HBITMAP bitmap, int width, int height);
