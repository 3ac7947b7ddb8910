/*
 * Draws a frame edge of any length from one bitmap by splitting its length axis into a head, a
 * repeated tile range and a tail, and separately tiles a whole bitmap over an area. DrawEdgeTiled
 * keeps the range bounds inside the bitmap and cuts one band, half the bitmap thick across the
 * edge, taking the second half for the inactive look. Each piece goes through DrawPiece to the
 * bitmap's keyed drawing.
 */
#include "skin/windows/EdgeTiling.h"

#include <algorithm>

namespace {

// One piece along the edge: [from, to) of the bitmap's length axis, drawn at offset `at`.
void DrawPiece(HDC hdc, CTransBitmap& bitmap, const EdgeTiling& e, int band, int thickness, int from, int to,
               int at) {
  // An empty or reversed range draws nothing.
  if (to <= from) return;
  RECT src = e.horizontal ? RECT{from, band, to, band + thickness} : RECT{band, from, band + thickness, to};
  const int x = e.horizontal ? e.x + at : e.x;
  const int y = e.horizontal ? e.y : e.y + at;
  bitmap.DrawKeyed(hdc, x, y, &src, e.key, e.transparent ? TRUE : FALSE);
}

}  // namespace

void DrawEdgeTiled(HDC hdc, CTransBitmap& bitmap, const EdgeTiling& e) {
  BITMAP bm{};
  if (bitmap.GetSafeHandle() == nullptr || !bitmap.GetBitmap(&bm)) return;
  const int along = e.horizontal ? bm.bmWidth : bm.bmHeight;
  const int across = e.horizontal ? bm.bmHeight : bm.bmWidth;
  const int thickness = across / 2;
  const int band = e.inactive ? thickness : 0;
  // Clamping keeps 0 <= first <= last <= along, even when the tile range is out of order.
  int first = std::clamp(e.tileFirst, 0, along);
  int last = std::clamp(e.tileLast, first, along);
  const int tail = along - last;
  const int endAt = e.length - tail;
  DrawPiece(hdc, bitmap, e, band, thickness, 0, std::min(first, e.length), 0);
  const int tile = last - first;
  // Example: along 100, tile range 20 to 80 and length 300 give endAt 280. Full 60-pixel tiles are
  // drawn at 20, 80, 140 and 200, then one cut to 20 pixels at 260, and the 20-pixel tail at 280.
  for (int at = first; tile > 0 && at < endAt; at += tile) {
    DrawPiece(hdc, bitmap, e, band, thickness, first, first + std::min(tile, endAt - at), at);
  }
  // When the edge is shorter than the tail, the tail starts at 0 and overlaps the head.
  DrawPiece(hdc, bitmap, e, band, thickness, last, along, std::max(endAt, 0));
}

void TileBitmap(HDC hdc, HBITMAP bitmap, int width, int height) {
  BITMAP bm{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return;
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The +1 covers a partial last column or row. It adds a whole extra one when the size is an
  // exact multiple.
  for (int i = 0; i < width / bm.bmWidth + 1; ++i) {
    for (int j = 0; j < height / bm.bmHeight + 1; ++j)
      BitBlt(hdc, i * bm.bmWidth, j * bm.bmHeight, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}
