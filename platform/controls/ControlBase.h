// Shared plumbing of the control window procedures.
#pragma once

#include <string>

#include "platform/controls/ControlConstants.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace controls {

// Every control keeps its state behind the first pointer of its window extra bytes.
constexpr int kStateExtra = static_cast<int>(sizeof(void*));

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}
template <class T>
void SetState(HWND hwnd, T* state) {
  SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
}

// A control's state record lives from WM_NCCREATE to WM_NCDESTROY. Handles those two, and any message
// that comes before the record exists; answers false for every other message.
template <class T>
bool HandleStateLifetime(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  T* s = StateOf<T>(hwnd);
  if (msg == WM_NCCREATE) SetState(hwnd, new T);
  if (msg == WM_NCDESTROY && s != nullptr) {
    SetState<T>(hwnd, nullptr);
    delete s;
  }
  if (msg != WM_NCCREATE && msg != WM_NCDESTROY && s != nullptr) return false;
  *result = DefWindowProcA(hwnd, msg, wParam, lParam);
  return true;
}

// WM_PAINT and WM_PRINTCLIENT alike: `paint` draws into the DC the message hands over, or else into
// the one BeginPaint opens.
template <class Paint>
LRESULT PaintOrPrint(HWND hwnd, WPARAM printDc, Paint paint) {
  PAINTSTRUCT ps;
  HDC dc = printDc ? reinterpret_cast<HDC>(printDc) : BeginPaint(hwnd, &ps);
  paint(dc);
  if (!printDc) EndPaint(hwnd, &ps);
  return 0;
}

DWORD StyleOf(HWND hwnd);
// WM_COMMAND to the parent with the control's id and `code`.
void NotifyParent(HWND hwnd, int code);
// The brush the parent picks with WM_CTLCOLOR*, with the DC's colours set by it; never null.
HBRUSH ControlColor(HWND hwnd, HDC dc, UINT msg);
// WM_SETFONT and WM_GETFONT of a control that keeps its font in *font: WM_SETFONT keeps the new
// font, runs `changed` and redraws when the message's low word of lParam asks for it; WM_GETFONT
// returns the font kept.
template <class Changed>
LRESULT FontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font, Changed changed) {
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(*font);
  *font = reinterpret_cast<HFONT>(wParam);
  changed();
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}
inline LRESULT FontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* font) {
  return FontMessage(hwnd, msg, wParam, lParam, font, [] {});
}
// The font set with WM_SETFONT, else the default GUI font.
HFONT ControlFont(HWND hwnd, HFONT set);
// Lines a list scrolls for a wheel message's turn: the desktop's lines a notch for each whole notch,
// down for a turn toward the user.
int WheelLines(WPARAM wParam);
// Registers a control class once; used by the start-up registration.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor);
// DRAWITEMSTRUCT sent to the parent of `hwnd` (or `to` when given).
void SendDrawItem(HWND hwnd, HWND to, DRAWITEMSTRUCT* dis);

// Length in bytes of the GB18030 character at s[i] (1, 2 or 4), never past the end.
size_t CharLen(const std::string& s, size_t i);
// The character boundary at or before byte `pos`.
size_t SnapBack(const std::string& s, size_t pos);

// The window's whole text.
std::string WindowText(HWND h);

// Text on the process clipboard as CF_TEXT, opened for `owner`; false when another window holds the
// clipboard open.
bool SetClipboardText(const std::string& text, HWND owner = nullptr);

}  // namespace controls
