// The fixed tables behind GetSystemMetrics and GetSysColor; the screen's size and work area come
// from the display where a real one runs.
#include "platform/user/SysParams.h"

#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/user/DisplayDriver.h"

namespace {

// Headless, the screen is this size with a task bar along its bottom.
constexpr int kScreenW = 1280, kScreenH = 1024, kTaskbarH = 30;

struct Metric {
  int index;
  int value;
};

const Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 14},
    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CMONITORS, 1},
};

// The classic palette.
const COLORREF kColors[] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, unused
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

struct Screen {
  RECT bounds, work;
};

Screen CurrentScreen() {
  Screen s{{0, 0, kScreenW, kScreenH}, {0, 0, kScreenW, kScreenH - kTaskbarH}};
  RECT bounds, work;
  if (user::AskDisplayScreen(&bounds, &work) && bounds.right > bounds.left && bounds.bottom > bounds.top) {
    s.bounds = bounds;
    s.work = work.right > work.left && work.bottom > work.top ? work : bounds;
  }
  return s;
}

// The metrics that follow the screen; false for the fixed ones.
bool ScreenMetric(int index, int* value) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK:
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN:
      break;
    default:
      return false;
  }
  const Screen s = CurrentScreen();
  const int w = s.bounds.right - s.bounds.left, h = s.bounds.bottom - s.bounds.top;
  const int workW = s.work.right - s.work.left, workH = s.work.bottom - s.work.top;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      *value = w;
      break;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      *value = h;
      break;
    case SM_CXFULLSCREEN:
      *value = workW;
      break;
    case SM_CYFULLSCREEN:
      *value = workH - 19;
      break;
    case SM_CXMAXTRACK:
      *value = w + 12;
      break;
    case SM_CYMAXTRACK:
      *value = h + 12;
      break;
    case SM_CXMAXIMIZED:
      *value = workW + 8;
      break;
    default:  // SM_CYMAXIMIZED
      *value = workH + 8;
      break;
  }
  return true;
}

}  // namespace

int GetSystemMetrics(int index) {
  int value = 0;
  if (ScreenMetric(index, &value)) return value;
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(sizeof(kColors) / sizeof(kColors[0]))) return 0;
  return kColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  constexpr int kCount = sizeof(kColors) / sizeof(kColors[0]);
  if (index < 0 || index >= kCount) return nullptr;
  static std::mutex lock;
  static HBRUSH brushes[kCount] = {};
  std::lock_guard<std::mutex> g(lock);
  if (brushes[index] == nullptr) brushes[index] = CreateSolidBrush(kColors[index]);
  return brushes[index];
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID data, UINT) {
  if (action == SPI_GETWORKAREA && data != nullptr) {
    *static_cast<RECT*>(data) = CurrentScreen().work;
    return TRUE;
  }
  if (action == SPI_GETWHEELSCROLLLINES && data != nullptr) {
    *static_cast<UINT*>(data) = 3;  // the desktop's default lines a notch
    return TRUE;
  }
  return FALSE;
}

BOOL MessageBeep(UINT) {
  return TRUE;
}
