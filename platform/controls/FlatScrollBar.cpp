#include "platform/controls/FlatScrollBar.h"

#include "platform/user/User.h"

BOOL InitializeFlatSB(HWND hwnd) {
  return IsWindow(hwnd) ? TRUE : FALSE;
}

HRESULT UninitializeFlatSB(HWND hwnd) {
  return IsWindow(hwnd) ? S_OK : E_FAIL;
}

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  if (!IsWindow(hwnd) || bar == SB_CTL) return FALSE;
  return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd) || bar == SB_CTL) return FALSE;
  return ShowScrollBar(hwnd, bar, show);
}

int FlatSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  return SetScrollInfo(hwnd, bar, info, redraw);
}

BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  return GetScrollInfo(hwnd, bar, info);
}

int FlatSB_GetScrollPos(HWND hwnd, int bar) {
  return GetScrollPos(hwnd, bar);
}
