#include "platform/controls/ControlDraw.h"

#include <cstring>

#include "platform/user/User.h"

namespace controls {

namespace {

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

void FillSys(HDC dc, const RECT& rc, int color) {
  FillRect(dc, &rc, GetSysColorBrush(color));
}

void DrawCheckBox(HDC dc, int x, int y, int state, bool pushed, bool disabled) {
  RECT box{x, y, x + 13, y + 13};
  DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillSys(dc, box, pushed || disabled || state == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state == 0) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled || state == 2 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // The tick: three strokes, two pixels down from the short arm to the long one.
  for (int k = 0; k < 3; ++k) {
    Line(dc, x + 3, y + 5 + k, x + 5, y + 7 + k);
    Line(dc, x + 5, y + 7 + k, x + 10, y + 2 + k);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawRadio(HDC dc, int x, int y, bool checked, bool pushed, bool disabled) {
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, shadow);
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(pushed || disabled ? COLOR_BTNFACE : COLOR_WINDOW));
  Ellipse(dc, x, y, x + 12, y + 12);
  if (checked) {
    SelectObject(dc, GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, x + 4, y + 4, x + 9, y + 9);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
}

void DrawPushFace(HDC dc, const RECT& rc, bool pushed, bool isDefault, HBRUSH face) {
  RECT r = rc;
  if (isDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  FillRect(dc, &r, face);
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
}

void DrawDownArrow(HDC dc, const RECT& rc, bool disabled) {
  int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 0; k < 4; ++k) Line(dc, cx - 3 + k, cy - 2 + k, cx + 4 - k, cy - 2 + k);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawLabel(HDC dc, const char* text, RECT rc, UINT format, bool disabled) {
  if (text == nullptr || *text == '\0') return;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = 0;
  if (disabled) {
    // The classic engraved look: a highlight copy one pixel down-right, then grey.
    oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted = rc;
    OffsetRect(&shifted, 1, 1);
    DrawText(dc, text, -1, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawText(dc, text, -1, &rc, format);
  if (disabled) SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

void DrawImageCentered(HDC dc, HANDLE image, bool icon, const RECT& rc) {
  if (image == nullptr) return;
  int w = 0, h = 0;
  if (icon) {
    w = GetSystemMetrics(SM_CXICON);
    h = GetSystemMetrics(SM_CYICON);
    ICONINFO ii{};
    if (GetIconInfo(static_cast<HICON>(image), &ii)) {
      BITMAP bm{};
      if (ii.hbmColor && GetObject(ii.hbmColor, sizeof bm, &bm)) {
        w = bm.bmWidth;
        h = bm.bmHeight;
      }
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    DrawIconEx(dc, (rc.left + rc.right - w) / 2, (rc.top + rc.bottom - h) / 2, static_cast<HICON>(image), w,
               h, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP bm{};
  if (!GetObject(image, sizeof bm, &bm)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(dc, (rc.left + rc.right - bm.bmWidth) / 2, (rc.top + rc.bottom - bm.bmHeight) / 2, bm.bmWidth,
         bm.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace controls
