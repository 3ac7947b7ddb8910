#include "platform/controls/ComboEdit.h"

#include "platform/controls/ControlBase.h"

namespace controls {

namespace {

WNDPROC g_editProc = nullptr;  // the class procedure of every edit

bool ComboKey(HWND combo, WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_F4:
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    default:
      return false;
  }
}

LRESULT CALLBACK ComboEditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(h);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ComboKey(combo, wParam)) return SendMessageA(combo, WM_KEYDOWN, wParam, lParam);
      break;
    case WM_CHAR:
      if ((wParam == '\r' || wParam == 27) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
        return SendMessageA(combo, WM_CHAR, wParam, lParam);
      break;
    case WM_GETDLGCODE: {
      LRESULT code = CallWindowProcA(g_editProc, h, msg, wParam, lParam);
      return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) ? code | DLGC_WANTALLKEYS : code;
    }
    default:
      break;
  }
  return CallWindowProcA(g_editProc, h, msg, wParam, lParam);
}

}  // namespace

HWND CreateComboEdit(HWND combo, const RECT& rc) {
  const DWORD comboStyle = StyleOf(combo);
  DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT;
  if (comboStyle & CBS_AUTOHSCROLL) style |= ES_AUTOHSCROLL;
  if (comboStyle & WS_DISABLED) style |= WS_DISABLED;
  HWND edit =
      CreateWindowExA(0, WC_EDIT, "", style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, combo,
                      reinterpret_cast<HMENU>(static_cast<LONG_PTR>(kComboEditId)), nullptr, nullptr);
  if (!edit) return nullptr;
  auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
  if (!g_editProc) g_editProc = old;
  return edit;
}

}  // namespace controls
