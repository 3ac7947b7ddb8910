// State of the effects window that its pages and dialogs share. The shown flag, display mode,
// transparency gate and host window belong to the engine (FxEngine) and are read from there.
#pragma once

#include "platform/base/Types.h"

// The effects window's handle while it exists.
extern HWND g_hFxWindow;
// Alpha of the effects window, 120..255 from the skin dialog.
extern int g_nFxWindowAlpha;
// Copy of the skin colour taken at each colouring pass: display label fill, base of the band frame.
extern COLORREF g_crSkinFrameColour;
// Selected tab colour of the window's tab control.
extern COLORREF g_crSkinTabColor;

// Adds the layered style and applies the alpha through the layered-window call found by name; does
// nothing while the engine's transparency gate is closed.
void ApplyWindowAlpha(HWND hwnd, int alpha, bool transparencyOn);
