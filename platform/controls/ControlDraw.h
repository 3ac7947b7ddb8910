// Classic-look pieces the controls draw with the fixed system colours.
#pragma once

#include "platform/gdi/Gdi.h"

namespace controls {

void FillSys(HDC dc, const RECT& rc, int color);
// A 13 x 13 check box square at (x, y); state 0 empty, 1 ticked, 2 indeterminate.
void DrawCheckBox(HDC dc, int x, int y, int state, bool pushed, bool disabled);
void DrawRadio(HDC dc, int x, int y, bool checked, bool pushed, bool disabled);
// A raised (or pressed) push-button face filling rc.
void DrawPushFace(HDC dc, const RECT& rc, bool pushed, bool isDefault, HBRUSH face);
// The small down-pointing triangle centred in rc.
void DrawDownArrow(HDC dc, const RECT& rc, bool disabled);
// Text in rc with the DC's font; grey when disabled.
void DrawLabel(HDC dc, const char* text, RECT rc, UINT format, bool disabled);
// Draws a bitmap or icon centred in rc.
void DrawImageCentered(HDC dc, HANDLE image, bool icon, const RECT& rc);

}  // namespace controls
