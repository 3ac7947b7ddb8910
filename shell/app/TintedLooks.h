// Looks that follow the interface tint beyond the theme colours: whole-window alpha and a bitmap
// recoloured by the tint. Complete pieces that no window of the program uses.
#pragma once

#include "platform/Platform.h"

// Makes the window layered with that alpha (only its low byte counts) and redraws it with its
// frame and children. 0 when the system has no layered windows.
int SetLayeredAlpha(HWND window, int alpha);

// The bitmap resource BuildTintedBitmap loads (once, into g_hTintSourceBitmap), and its result.
extern UINT g_nTintSourceBitmapId;
extern HBITMAP g_hTintSourceBitmap;
extern HBITMAP g_hTintedBitmap;
// Rebuilds g_hTintedBitmap from the source bitmap with (red - 128, green - 128, blue - 128) of
// g_crInterfaceTint added to every pixel, deleting the previous result. Nothing changes when the
// source cannot be loaded.
void BuildTintedBitmap();

// Takes no request of any kind; always FALSE.
BOOL DeclineLookRequest(HWND window, UINT request, LPARAM detail);
