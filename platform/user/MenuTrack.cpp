// Popup menus: the popup windows and the modal loop of TrackPopupMenu.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/MenuData.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/SysParams.h"
#include "platform/user/Window.h"

namespace user {

namespace {

// Draw records of owner-drawn menu items; the controls module has the same layout.
struct MenuDrawItem {
  UINT CtlType, CtlID, itemID, itemAction, itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
struct MenuMeasureItem {
  UINT CtlType, CtlID, itemID, itemWidth, itemHeight;
  ULONG_PTR itemData;
};
constexpr UINT kOdtMenu = 1, kOdaDrawEntire = 1, kOdsSelected = 1, kOdsGrayed = 2, kOdsDisabled = 4,
               kOdsChecked = 8;
constexpr int kCheckColumn = 20, kArrowColumn = 16, kSeparatorHeight = 9;

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int sel = -1;
  std::vector<RECT> rects;  // client coordinates of each item
};

struct Tracker {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<Level> levels;
  bool done = false;
  UINT chosen = 0;
};

// The tracker of the menu on screen, read by GetMenuItemRect from other threads under the lock.
std::mutex& TrackLock() {
  static auto* m = new std::mutex;
  return *m;
}
Tracker* g_tracker = nullptr;
thread_local Tracker* t_tracker = nullptr;

HFONT MenuFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

MenuItem ItemCopy(HMENU menu, int i) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION);
  return it ? *it : MenuItem{};
}

int ItemCount(HMENU menu) {
  return std::max(0, GetMenuItemCount(menu));
}

bool Selectable(const MenuItem& it) {
  return !(it.type & MF_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED));
}

SIZE MeasureItem(HDC dc, const Tracker& t, const MenuItem& it) {
  if (it.type & MF_SEPARATOR) return {0, kSeparatorHeight};
  if (it.type & MF_OWNERDRAW) {
    MenuMeasureItem mis{kOdtMenu, 0, it.id, 0, 0, it.data};
    SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return {static_cast<LONG>(mis.itemWidth) + kCheckColumn, static_cast<LONG>(mis.itemHeight)};
  }
  RECT calc{0, 0, 0, 0};
  std::string label = it.text.substr(0, it.text.find('\t'));
  DrawText(dc, label.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  LONG w = calc.right + kCheckColumn + kArrowColumn;
  size_t tab = it.text.find('\t');
  if (tab != std::string::npos) {
    SIZE acc{0, 0};
    GetTextExtentPoint32(dc, it.text.c_str() + tab + 1, static_cast<int>(it.text.size() - tab - 1), &acc);
    w += acc.cx + 16;
  }
  return {w, std::max<LONG>(calc.bottom + 6, 18)};
}

// Lays out the items and returns the size of the popup window.
SIZE Layout(Level& lv, const Tracker& t) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int n = ItemCount(lv.menu);
  std::vector<SIZE> sizes;
  LONG width = 80;
  for (int i = 0; i < n; ++i) {
    sizes.push_back(MeasureItem(dc, t, ItemCopy(lv.menu, i)));
    width = std::max(width, sizes.back().cx);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  lv.rects.clear();
  LONG y = 2;
  for (const SIZE& s : sizes) {
    lv.rects.push_back(RECT{2, y, 2 + width, y + s.cy});
    y += s.cy;
  }
  return {width + 4 + 2, y + 2 + 2};
}

// A small right-pointing triangle at the right end of an item that opens a submenu.
void DrawSubmenuArrow(HDC dc, const RECT& r, COLORREF colour) {
  int cx = r.right - kArrowColumn / 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int k = 0; k < 4; ++k) {
    MoveToEx(dc, cx - 2 + k, cy - 3 + k, nullptr);
    LineTo(dc, cx - 2 + k, cy + 4 - k);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawPlainItem(HDC dc, const MenuItem& it, RECT r, bool selected) {
  bool grayed = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
  if (it.type & MF_SEPARATOR) {
    RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  if (it.state & MF_CHECKED) {
    RECT mark{r.left, r.top, r.left + kCheckColumn, r.bottom};
    const char* glyph =
        (it.type & MFT_RADIOCHECK) ? "\xa1\xf1" : "\xa1\xcc";  // ● and √ in the program's code page
    DrawText(dc, glyph, -1, &mark, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
  size_t tab = it.text.find('\t');
  std::string label = it.text.substr(0, tab);
  DrawText(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (tab != std::string::npos) {
    std::string acc = it.text.substr(tab + 1);
    DrawText(dc, acc.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  if (it.sub) DrawSubmenuArrow(dc, r, GetTextColor(dc));
}

void PaintLevel(const Tracker& t, const Level& lv, HDC dc) {
  RECT rc;
  GetClientRect(lv.wnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  for (size_t i = 0; i < lv.rects.size(); ++i) {
    MenuItem it = ItemCopy(lv.menu, static_cast<int>(i));
    bool selected = static_cast<int>(i) == lv.sel;
    if (it.type & MF_OWNERDRAW) {
      UINT state = (selected ? kOdsSelected : 0) | (it.state & MF_GRAYED ? kOdsGrayed : 0) |
                   (it.state & MF_DISABLED ? kOdsDisabled : 0) | (it.state & MF_CHECKED ? kOdsChecked : 0);
      MenuDrawItem dis{kOdtMenu, 0,           it.id,  kOdaDrawEntire, state, reinterpret_cast<HWND>(lv.menu),
                       dc,       lv.rects[i], it.data};
      SendMessageA(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      // The owner draws the item; the arrow of its submenu is the menu's own.
      if (it.sub)
        DrawSubmenuArrow(dc, lv.rects[i], GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      continue;
    }
    DrawPlainItem(dc, it, lv.rects[i], selected);
  }
  SelectObject(dc, old);
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Tracker* t = t_tracker;
      if (t != nullptr)
        for (const Level& lv : t->levels)
          if (lv.wnd == hwnd) PaintLevel(*t, lv, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void RegisterPopupClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = MENU_POPUP_CLASS;
    RegisterClassA(&wc);
  });
}

void Notify(Tracker& t, UINT msg, WPARAM w, LPARAM l) {
  if (!(t.flags & TPM_NONOTIFY)) SendMessageA(t.owner, msg, w, l);
}

void SelectItem(Tracker& t, size_t level, int index, bool byMouse) {
  Level& lv = t.levels[level];
  if (lv.sel == index) return;
  lv.sel = index;
  // The highlight follows the pointer at once, not when the queue next runs dry.
  InvalidateRect(lv.wnd, nullptr, FALSE);
  UpdateWindow(lv.wnd);
  if (index < 0) return;
  MenuItem it = ItemCopy(lv.menu, index);
  UINT flags =
      (it.type | it.state | MF_HILITE | (it.sub ? MF_POPUP : 0) | (byMouse ? MF_MOUSESELECT : 0)) & 0xFFFF;
  UINT item = it.sub ? static_cast<UINT>(index) : it.id;
  Notify(t, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(lv.menu));
}

// Opens the popup of `menu` with its top-left corner near (x, y), honouring the alignment flags.
void OpenLevel(Tracker& t, HMENU menu, int x, int y, UINT align, int parentIndex) {
  Notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
         MAKELPARAM(static_cast<DWORD>(std::max(parentIndex, 0)), 0));
  Level lv;
  lv.menu = menu;
  SIZE sz = Layout(lv, t);
  if (align & TPM_RIGHTALIGN)
    x -= sz.cx;
  else if (align & TPM_CENTERALIGN)
    x -= sz.cx / 2;
  if (align & TPM_BOTTOMALIGN)
    y -= sz.cy;
  else if (align & TPM_VCENTERALIGN)
    y -= sz.cy / 2;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - sz.cx));
  y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - sz.cy));
  lv.wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MENU_POPUP_CLASS, "",
                           WS_POPUP, x, y, sz.cx, sz.cy, t.owner, nullptr, nullptr, nullptr);
  {
    std::lock_guard<std::mutex> g(TrackLock());
    t.levels.push_back(lv);
  }
  ShowWindow(lv.wnd, SW_SHOWNA);
  UpdateWindow(lv.wnd);
}

void CloseLevelsAbove(Tracker& t, size_t keep) {
  while (t.levels.size() > keep) {
    HWND w = t.levels.back().wnd;
    HMENU m = t.levels.back().menu;
    {
      std::lock_guard<std::mutex> g(TrackLock());
      t.levels.pop_back();
    }
    DestroyWindow(w);
    Notify(t, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m), 0);
  }
}

void OpenSub(Tracker& t, size_t level) {
  Level& lv = t.levels[level];
  if (lv.sel < 0) return;
  MenuItem it = ItemCopy(lv.menu, lv.sel);
  if (!it.sub || !Selectable(it)) return;
  if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it.sub) return;
  CloseLevelsAbove(t, level + 1);
  RECT r = t.levels[level].rects[static_cast<size_t>(t.levels[level].sel)];
  POINT p{r.right, r.top - 2};
  ClientToScreen(t.levels[level].wnd, &p);
  OpenLevel(t, it.sub, p.x, p.y, 0, t.levels[level].sel);
}

// Chooses item `index` of `level`: opens its submenu or ends the loop with its id.
void Choose(Tracker& t, size_t level, int index) {
  MenuItem it = ItemCopy(t.levels[level].menu, index);
  if (!Selectable(it)) return;
  if (it.sub) {
    SelectItem(t, level, index, false);
    OpenSub(t, level);
    if (t.levels.size() > level + 1) {
      int first = -1;
      for (int i = 0; i < ItemCount(it.sub) && first < 0; ++i)
        if (Selectable(ItemCopy(it.sub, i))) first = i;
      SelectItem(t, level + 1, first, false);
    }
    return;
  }
  t.chosen = it.id;
  t.done = true;
}

// The level and item under a screen point; level -1 when outside every popup.
std::pair<int, int> HitTest(const Tracker& t, POINT screen) {
  for (int l = static_cast<int>(t.levels.size()) - 1; l >= 0; --l) {
    const Level& lv = t.levels[static_cast<size_t>(l)];
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    if (!PtInRect(&wr, screen)) continue;
    POINT p = screen;
    ScreenToClient(lv.wnd, &p);
    for (size_t i = 0; i < lv.rects.size(); ++i)
      if (PtInRect(&lv.rects[i], p)) return {l, static_cast<int>(i)};
    return {l, -1};
  }
  return {-1, -1};
}

void OnMouse(Tracker& t, const MSG& m) {
  auto [level, index] = HitTest(t, m.pt);
  bool chooseButton = m.message == WM_LBUTTONUP || (m.message == WM_RBUTTONUP && (t.flags & TPM_RIGHTBUTTON));
  switch (m.message) {
    case WM_MOUSEMOVE: {
      if (level < 0 || index < 0) return;
      auto l = static_cast<size_t>(level);
      // Hovering the item whose submenu is open keeps that submenu; any other item closes it.
      CloseLevelsAbove(t, t.levels[l].sel == index ? l + 2 : l + 1);
      SelectItem(t, l, index, true);
      OpenSub(t, l);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (level < 0) t.done = true;  // a press outside the menu closes it
      return;
    default:
      if (chooseButton && level >= 0 && index >= 0) Choose(t, static_cast<size_t>(level), index);
      return;
  }
}

int NextSelectable(HMENU menu, int from, int step) {
  int n = ItemCount(menu);
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(ItemCopy(menu, i))) return i;
  }
  return -1;
}

// The item whose "&x" mnemonic is `c`, or -1.
int Mnemonic(HMENU menu, unsigned char c) {
  for (int i = 0; i < ItemCount(menu); ++i) {
    MenuItem it = ItemCopy(menu, i);
    size_t amp = it.text.find('&');
    while (amp != std::string::npos && amp + 1 < it.text.size() && it.text[amp + 1] == '&')
      amp = it.text.find('&', amp + 2);
    if (amp != std::string::npos && amp + 1 < it.text.size() &&
        tolower(static_cast<unsigned char>(it.text[amp + 1])) == tolower(c))
      return i;
  }
  return -1;
}

void OnKey(Tracker& t, const MSG& m) {
  size_t top = t.levels.size() - 1;
  Level& lv = t.levels[top];
  switch (m.wParam) {
    case VK_UP:
    case VK_DOWN:
      SelectItem(t, top, NextSelectable(lv.menu, lv.sel, m.wParam == VK_DOWN ? 1 : -1), false);
      return;
    case VK_RIGHT:
      if (lv.sel >= 0 && ItemCopy(lv.menu, lv.sel).sub) Choose(t, top, lv.sel);
      return;
    case VK_LEFT:
    case VK_ESCAPE:
      if (top > 0)
        CloseLevelsAbove(t, top);
      else if (m.wParam == VK_ESCAPE)
        t.done = true;
      return;
    case VK_RETURN:
      if (lv.sel >= 0) Choose(t, top, lv.sel);
      return;
    default:
      return;
  }
}

void OnChar(Tracker& t, const MSG& m) {
  size_t top = t.levels.size() - 1;
  Level& lv = t.levels[top];
  auto c = static_cast<unsigned char>(m.wParam);
  if (c < 0x20) return;
  int i = Mnemonic(lv.menu, c);
  if (i >= 0) {
    Choose(t, top, i);
    return;
  }
  LRESULT r = SendMessageA(t.owner, WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP), reinterpret_cast<LPARAM>(lv.menu));
  int index = LOWORD(r);
  switch (HIWORD(r)) {
    case MNC_EXECUTE:
      if (index < ItemCount(lv.menu)) Choose(t, top, index);
      return;
    case MNC_SELECT:
      if (index < ItemCount(lv.menu)) SelectItem(t, top, index, false);
      return;
    case MNC_CLOSE:
      t.done = true;
      return;
    default:
      MessageBeep(0);
      return;
  }
}

void RunLoop(Tracker& t) {
  while (!t.done) {
    if (GetCapture() != t.levels[0].wnd) SetCapture(t.levels[0].wnd);
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop still has to see it
      t.done = true;
      break;
    }
    if (t.done) break;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL) {
      OnMouse(t, m);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      TranslateMessage(&m);
      OnKey(t, m);
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      OnChar(t, m);
    } else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP) {
      DispatchMessageA(&m);
    }
  }
}

}  // namespace

}  // namespace user

using namespace user;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  if (t_tracker != nullptr && !(flags & TPM_RECURSE)) return FALSE;
  RegisterPopupClass();
  Tracker t;
  t.owner = owner;
  t.flags = flags;
  Tracker* outer = t_tracker;
  t_tracker = &t;
  {
    std::lock_guard<std::mutex> g(TrackLock());
    g_tracker = &t;
  }
  SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
  OpenLevel(t, menu, x, y, flags, 0);
  SetCapture(t.levels[0].wnd);
  RunLoop(t);
  CloseLevelsAbove(t, 0);
  if (GetCapture() != nullptr) ReleaseCapture();
  {
    std::lock_guard<std::mutex> g(TrackLock());
    g_tracker = outer;
  }
  t_tracker = outer;
  Notify(t, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen != 0 && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, t.chosen, 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (t_tracker == nullptr) return FALSE;
  t_tracker->done = true;
  PostMessageA(t_tracker->owner, WM_NULL, 0, 0);  // wakes the loop
  return TRUE;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  std::lock_guard<std::mutex> g(TrackLock());
  if (g_tracker == nullptr) return FALSE;
  for (const Level& lv : g_tracker->levels) {
    if (lv.menu != menu || position >= lv.rects.size()) continue;
    RECT r = lv.rects[position];
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(lv.wnd, &a);
    ClientToScreen(lv.wnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
    return TRUE;
  }
  return FALSE;
}
