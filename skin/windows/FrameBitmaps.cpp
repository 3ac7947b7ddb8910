/*
 * Loads the skin's frame bitmaps into one function-static store and paints window frames from
 * them. The pieces are the caption, side and bottom edges through the three-piece edge tiling,
 * three-state title buttons and a tiled client background. LoadSkinFrameBitmaps fills the metrics
 * that the edge and button calls read, so it has to run before them. When a bitmap is missing, the
 * edge, button and client calls draw nothing. Button cells are stored relative to the right edge
 * and mirrored against the window's current width when they are drawn.
 */
#include "skin/windows/FrameBitmaps.h"

#include "imaging/TransBitmap.h"
#include "resources/skin/SkinIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinSettings.h"
#include "skin/windows/EdgeTiling.h"

namespace {

// kClientCopy loads the same resource as kClient, into a slot of its own.
enum Slot { kClient, kCaption, kLeft, kRight, kBottom, kMaximise, kClose, kMenu, kClientCopy, kSlotCount };
const UINT kResourceIds[kSlotCount] = {IDB_SKIN_FRAME_CLIENT, IDB_SKIN_FRAME_CAPTION, IDB_SKIN_FRAME_LEFT,
                                       IDB_SKIN_FRAME_RIGHT,  IDB_SKIN_FRAME_BOTTOM,  IDB_SKIN_FRAME_MAXIMISE,
                                       IDB_SKIN_FRAME_CLOSE,  IDB_SKIN_FRAME_MENU,    IDB_SKIN_FRAME_CLIENT};

struct FrameBitmaps {
  CTransBitmap bitmaps[kSlotCount];
  FrameBitmapMetrics metrics;
};

// Built on first use and shared by every function in this file.
FrameBitmaps& Frame() {
  static FrameBitmaps frame;
  return frame;
}

SIZE SizeOf(CTransBitmap& bitmap) {
  BITMAP bm{};
  if (bitmap.GetSafeHandle() == nullptr || !bitmap.GetBitmap(&bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// Any earlier bitmap is released first, so a failed load leaves the slot empty.
void LoadBitmap(CTransBitmap& bitmap, UINT id) {
  bitmap.DeleteObject();
  LPCSTR name = MAKEINTRESOURCE(id);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  auto handle = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (handle != nullptr) bitmap.Attach(handle);
}

// A button cell from the right edge: `right` from the edge, a third of the bitmap wide.
RECT ButtonCell(SIZE size, int right, int top) {
  // Example: a strip 60 wide and 18 high, with right 23 and top 5, gives {3, 5, 23, 23}.
  return RECT{right - size.cx / 3, top, right, size.cy + top};
}

void PaintEdge(CTransBitmap& bitmap, CDC* pDC, bool horizontal, int x, int y, int length, const int tile[2],
               BOOL bInactive) {
  EdgeTiling e;
  e.horizontal = horizontal;
  e.x = x;
  e.y = y;
  e.length = length;
  e.tileFirst = tile[0];
  e.tileLast = tile[1];
  // Any non-zero BOOL selects the inactive half.
  e.inactive = bInactive != 0;
  e.transparent = true;
  e.key = kFrameBitmapKey;
  DrawEdgeTiled(pDC->GetSafeHdc(), bitmap, e);
}

int WindowWidth(HWND hWnd) {
  RECT wr{};
  GetWindowRect(hWnd, &wr);
  return wr.right - wr.left;
}

}  // namespace

const FrameBitmapMetrics& GetFrameBitmapMetrics() {
  return Frame().metrics;
}

int LoadSkinFrameBitmaps() {
  FrameBitmaps& f = Frame();
  for (int i = 0; i < kSlotCount; ++i) LoadBitmap(f.bitmaps[i], kResourceIds[i]);
  FrameBitmapMetrics& m = f.metrics;
  const SIZE caption = SizeOf(f.bitmaps[kCaption]), left = SizeOf(f.bitmaps[kLeft]);
  const SIZE right = SizeOf(f.bitmaps[kRight]), bottom = SizeOf(f.bitmaps[kBottom]);
  // Each edge bitmap holds both looks side by side across the edge, so the edge thickness is half
  // the bitmap's cross size.
  m.captionHeight = caption.cy / 2;
  m.leftWidth = left.cx / 2;
  m.rightWidth = right.cx / 2;
  m.bottomHeight = bottom.cy / 2;
  m.textLeft = 70;
  m.textTop = 0;
  // The caption repeats from 76 to 84 short of its width, the sides from 33 to 13 short of their
  // height, and the bottom over its whole width. ForceTileOrder then keeps each range at least one
  // pixel long for small bitmaps. Example: a 200-pixel caption tiles 76 to 116.
  m.captionTile[0] = 76;
  m.captionTile[1] = caption.cx - 84;
  m.sideTile[0] = 33;
  m.sideTile[1] = left.cy - 13;
  m.bottomTile[0] = 0;
  m.bottomTile[1] = bottom.cx;
  ForceTileOrder(m.captionTile[0], m.captionTile[1]);
  ForceTileOrder(m.sideTile[0], m.sideTile[1]);
  ForceTileOrder(m.bottomTile[0], m.bottomTile[1]);
  m.closeCell = ButtonCell(SizeOf(f.bitmaps[kClose]), 23, 5);
  m.maximiseCell = ButtonCell(SizeOf(f.bitmaps[kMaximise]), 45, 5);
  const SIZE menu = SizeOf(f.bitmaps[kMenu]);
  // The menu cell spans from 23 minus a third of its bitmap's width to 45.
  // GetFrameBitmapButtonRect uses only its top and bottom.
  m.menuCell = RECT{23 - menu.cx / 3, 6, 45, menu.cy + 6};
  m.loaded = TRUE;
  m.frameColours[0] = m.frameColours[1] = 0xCFCFCF;
  return 0;
}

// Returns FALSE without painting when no client bitmap is loaded.
BOOL TileClientFrameBitmap(HWND hWnd, CDC* pDC) {
  CTransBitmap& tile = Frame().bitmaps[kClient];
  if (tile.GetSafeHandle() == nullptr) return FALSE;
  RECT client{};
  GetClientRect(hWnd, &client);
  TileBitmap(pDC->GetSafeHdc(), tile, client.right, client.bottom);
  return TRUE;
}

void PaintFrameCaptionBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive) {
  PaintEdge(Frame().bitmaps[kCaption], pDC, true, x, y, length, Frame().metrics.captionTile, bInactive);
}

void PaintFrameLeftBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive) {
  PaintEdge(Frame().bitmaps[kLeft], pDC, false, x, y, length, Frame().metrics.sideTile, bInactive);
}

void PaintFrameRightBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive) {
  PaintEdge(Frame().bitmaps[kRight], pDC, false, x, y, length, Frame().metrics.sideTile, bInactive);
}

void PaintFrameBottomBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive) {
  PaintEdge(Frame().bitmaps[kBottom], pDC, true, x, y, length, Frame().metrics.bottomTile, bInactive);
}

RECT GetFrameBitmapButtonRect(HWND hWnd, int nButton) {
  const FrameBitmapMetrics& m = Frame().metrics;
  const int W = WindowWidth(hWnd);
  // Turns a cell measured from the right into window coordinates, 4 pixels in from the right edge.
  // Example: width 400 and the close cell {3, 5, 23, 23} give {373, 5, 393, 23}.
  auto mirrored = [W](const RECT& c) { return RECT{W - c.right - 4, c.top, W - c.left - 4, c.bottom}; };
  switch (nButton) {
    case kFrameBitmapClose:
      return mirrored(m.closeCell);
    case kFrameBitmapMaximise:
      return mirrored(m.maximiseCell);
    case kFrameBitmapMenu: {
      const SIZE menu = SizeOf(Frame().bitmaps[kMenu]);
      // The menu button starts 116 pixels from the right edge and is one third of its bitmap wide.
      return RECT{W - 116, m.menuCell.top, W - 116 + menu.cx / 3, m.menuCell.bottom};
    }
    default:
      return RECT{0, 0, 0, 0};
  }
}

void DrawFrameBitmapButton(HWND hWnd, CDC* pDC, int nButton, int nState) {
  // States 0 to 2 pick the matching third of the strip. Any other state, or an unknown button,
  // draws nothing.
  if (nState < 0 || nState > 2) return;
  const Slot slot = nButton == kFrameBitmapClose      ? kClose
                    : nButton == kFrameBitmapMaximise ? kMaximise
                    : nButton == kFrameBitmapMenu     ? kMenu
                                                      : kSlotCount;
  if (slot == kSlotCount) return;
  CTransBitmap& bitmap = Frame().bitmaps[slot];
  const SIZE size = SizeOf(bitmap);
  // A strip less than 3 pixels wide has no third to cut.
  if (size.cx < 3) return;
  const RECT cell = GetFrameBitmapButtonRect(hWnd, nButton);
  const int third = size.cx / 3;
  // Example: a 60-pixel strip in state 2 draws source columns 40 to 60.
  RECT src{nState * third, 0, (nState + 1) * third, size.cy};
  bitmap.DrawKeyed(pDC->GetSafeHdc(), cell.left, cell.top, &src, kFrameBitmapKey, TRUE);
}

void PaintFrameBitmapBorders(CDC* pDC, int W, int H) {
  HDC hdc = pDC->GetSafeHdc();
  const int L = Frame().metrics.leftWidth;
  // Uses the skin colour lightened by 51. The two side bands fill the inner half of each border
  // width and stop 6 pixels above the bottom. The bottom band runs 5 pixels into both sides,
  // between H - 12 and H - 6.
  const COLORREF light = SkinLightenColor(g_crSkinColor, 51);
  SkinFillGradient(hdc, light, L / 2, 0, L, H - 6, 10);
  SkinFillGradient(hdc, light, W - L, 0, W - L / 2, H - 6, 10);
  SkinFillGradient(hdc, light, L - 5, H - 12, W - L + 5, H - 6, 8);
}

// Turns the width and height into the right and bottom that the gradient fill takes.
void FillFrameFace(CDC* pDC, int x, int y, int cx, int cy, COLORREF cr, int nStyle) {
  SkinFillGradient(pDC->GetSafeHdc(), cr, x, y, x + cx, y + cy, nStyle);
}
