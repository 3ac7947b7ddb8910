#include "platform/controls/FlatScrollBar.h"

#include "platform/user/User.h"

namespace {

// Marks windows whose bars are flat; a flat bar with both arrows disabled is switched off, which is
// how a control that paints its own bars hides the native ones.
constexpr char kFlatProp[] = "platform.flatsb";

}  // namespace

BOOL InitializeFlatSB(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetPropA(hwnd, kFlatProp, reinterpret_cast<HANDLE>(1));
  return TRUE;
}

HRESULT UninitializeFlatSB(HWND hwnd) {
  if (!IsWindow(hwnd)) return E_FAIL;
  RemovePropA(hwnd, kFlatProp);
  user::SetWindowScrollBarsOff(hwnd, SB_BOTH, false);
  return S_OK;
}

BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  if (!IsWindow(hwnd) || bar == SB_CTL) return FALSE;
  if (GetPropA(hwnd, kFlatProp) != nullptr)
    user::SetWindowScrollBarsOff(hwnd, bar, arrows == ESB_DISABLE_BOTH);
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
