// A window frame painted from bitmap resources instead of gradients: caption strip, sides and
// bottom tiled from bitmaps, caption buttons from three-state bitmaps and a tiled client
// background. The bitmaps are process-wide and keyed with the colour 0x0C0C01.
#pragma once

#include "platform/Platform.h"

constexpr COLORREF kFrameBitmapKey = 0x0C0C01;

// Button numbers of the bitmap frame.
enum FrameBitmapButton { kFrameBitmapClose = 0, kFrameBitmapMaximise = 1, kFrameBitmapMenu = 4 };

// Metrics derived from the loaded bitmaps.
struct FrameBitmapMetrics {
  int captionHeight = 0;
  int leftWidth = 0;
  int rightWidth = 0;
  int bottomHeight = 0;
  int textLeft = 70;
  int textTop = 0;
  int captionTile[2] = {0, 0};
  int sideTile[2] = {0, 0};
  int bottomTile[2] = {0, 0};
  RECT closeCell{};     // distances from the right edge
  RECT maximiseCell{};  // distances from the right edge
  RECT menuCell{};      // distances from the right edge
  BOOL loaded = FALSE;
  COLORREF frameColours[2] = {0xCFCFCF, 0xCFCFCF};
};

const FrameBitmapMetrics& GetFrameBitmapMetrics();

// Loads the bitmaps anew from the resources and derives the metrics; returns 0.
int LoadSkinFrameBitmaps();
BOOL TileClientFrameBitmap(HWND hWnd, CDC* pDC);
void PaintFrameCaptionBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive);
void PaintFrameLeftBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive);
void PaintFrameRightBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive);
void PaintFrameBottomBitmap(CDC* pDC, int x, int y, int length, BOOL bInactive);
RECT GetFrameBitmapButtonRect(HWND hWnd, int nButton);
void DrawFrameBitmapButton(HWND hWnd, CDC* pDC, int nButton, int nState);
void PaintFrameBitmapBorders(CDC* pDC, int W, int H);
void FillFrameFace(CDC* pDC, int x, int y, int cx, int cy, COLORREF cr, int nStyle);
