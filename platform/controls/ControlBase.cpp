#include "platform/controls/ControlBase.h"

#include <cstring>

#include "platform/base/GlobalMemory.h"
#include "platform/user/Clipboard.h"

namespace controls {

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

void NotifyParent(HWND hwnd, int code) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  int id = GetDlgCtrlID(hwnd);
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(id), static_cast<DWORD>(code)),
               reinterpret_cast<LPARAM>(hwnd));
}

int WheelLines(WPARAM wParam) {
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * static_cast<int>(lines);
}

HBRUSH ControlColor(HWND hwnd, HDC dc, UINT msg) {
  SetBkMode(dc, OPAQUE);
  HWND parent = GetParent(hwnd);
  HBRUSH b = nullptr;
  if (parent != nullptr)
    b = reinterpret_cast<HBRUSH>(
        SendMessageA(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (b == nullptr)
    b = reinterpret_cast<HBRUSH>(
        DefWindowProcA(hwnd, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (b == nullptr)
    b = GetSysColorBrush(msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE);
  return b;
}

HFONT ControlFont(HWND, HFONT set) {
  return set != nullptr ? set : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void RegisterControlClass(const char* name, WNDPROC proc, UINT style, LPCSTR cursor) {
  WNDCLASSA wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateExtra;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClassA(&wc);  // fails harmlessly when already there
}

void SendDrawItem(HWND hwnd, HWND to, DRAWITEMSTRUCT* dis) {
  if (to == nullptr) to = GetParent(hwnd);
  if (to == nullptr) return;
  SendMessageA(to, WM_DRAWITEM, dis->CtlID, reinterpret_cast<LPARAM>(dis));
}

size_t CharLen(const std::string& s, size_t i) {
  if (i >= s.size()) return 0;
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x81 || c == 0xFF || i + 1 >= s.size()) return 1;
  unsigned char d = b(i + 1);
  if (d >= 0x30 && d <= 0x39) return i + 3 < s.size() ? 4 : s.size() - i;
  return 2;
}

size_t SnapBack(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharLen(s, i);
    if (i + n > pos) return i;
    i += n;
  }
  return s.size();
}

std::string WindowText(HWND h) {
  std::string t(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  t.resize(static_cast<size_t>(GetWindowTextA(h, t.data(), static_cast<int>(t.size()))));
  return t;
}

bool SetClipboardText(const std::string& text, HWND owner) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(mem));
  if (!p) {
    GlobalFree(mem);
    return false;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_TEXT, mem) != nullptr;
  if (!taken) GlobalFree(mem);
  CloseClipboard();
  return taken;
}

}  // namespace controls
