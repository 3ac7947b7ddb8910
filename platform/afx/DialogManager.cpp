#include "platform/afx/DialogManager.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/Resources.h"
#include "platform/user/Modal.h"
#include "platform/base/Trace.h"
#include "platform/controls/ControlConstants.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace {

// An icon static of a template names its icon resource in its text, by number or by name.
void ShowTemplateIcon(HWND control, const DialogItemTemplate& item, HINSTANCE module) {
  if ((item.style & SS_TYPEMASK) != SS_ICON || item.text.empty()) return;
  if (strcasecmp(item.className.c_str(), "Static") != 0) return;
  const bool number = item.text.find_first_not_of("0123456789") == std::string::npos;
  const LPCSTR name = number ? MAKEINTRESOURCE(std::atoi(item.text.c_str())) : item.text.c_str();
  if (HICON icon = LoadIconA(module, name))
    SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}
constexpr DWORD kDsModalFrame = 0x80, kDsControl = 0x400, kDsCenter = 0x800;

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  DialogUnits units;
  int defId = 0;
  bool ended = false;
  INT_PTR result = 0;
  HWND focus = nullptr;  // the control that gets the focus when the dialog is activated
};

std::mutex g_lock;
std::map<HWND, DialogState> g_dialogs;
thread_local DLGPROC t_pendingProc = nullptr;

bool StateOf(HWND h, DialogState& out) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_dialogs.find(h);
  if (it == g_dialogs.end()) return false;
  out = it->second;
  return true;
}

template <class Fn>
void UpdateState(HWND h, Fn&& fn) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = g_dialogs.find(h);
  if (it != g_dialogs.end()) fn(it->second);
}

bool ReturnsDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG ||
         msg == 0x0039 /* WM_COMPAREITEM */ || msg == 0x002E /* WM_VKEYTOITEM */ ||
         msg == 0x002F /* WM_CHARTOITEM */ || msg == 0x0037 /* WM_QUERYDRAGICON */;
}

LRESULT CALLBACK DialogWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(h, DWLP_DLGPROC));
  if (proc == nullptr && t_pendingProc != nullptr) {
    proc = t_pendingProc;
    t_pendingProc = nullptr;
    SetWindowLongPtrA(h, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  }
  if (proc != nullptr) {
    LONG_PTR saved = GetWindowLongPtrA(h, DWLP_MSGRESULT);
    SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(h, msg, w, l);
    if (r != 0 && IsWindow(h)) {
      LRESULT out = ReturnsDirectly(msg) ? r : GetWindowLongPtrA(h, DWLP_MSGRESULT);
      SetWindowLongPtrA(h, DWLP_MSGRESULT, saved);
      return out;
    }
    if (r != 0) return ReturnsDirectly(msg) ? r : 0;
  }
  return DefDlgProcA(h, msg, w, l);
}

void EnsureClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogWndProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_DIALOG;
    RegisterClassA(&wc);
  });
}

bool IsControlParent(HWND h) {
  return (static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) != 0;
}

bool IsDialogWindow(HWND h) {
  std::lock_guard<std::mutex> g(g_lock);
  return g_dialogs.count(h) != 0;
}

void CollectTabItems(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    if (IsControlParent(c)) {
      CollectTabItems(c, out);
      continue;
    }
    if (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) out.push_back(c);
    // The pages a control holds (a tab control's) follow it.
    for (HWND page = GetWindow(c, GW_CHILD); page != nullptr; page = GetWindow(page, GW_HWNDNEXT)) {
      if (IsControlParent(page) && IsWindowVisible(page) && IsWindowEnabled(page)) CollectTabItems(page, out);
    }
  }
}

// A page (a child dialog that is a control parent) is tabbed through with the dialog that holds
// it, also where a plain control (a tab control) lies between the two.
HWND NavigationDialog(HWND dlg) {
  HWND root = dlg;
  while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) && IsControlParent(root)) {
    HWND holder = GetParent(root);
    while (holder != nullptr && !IsDialogWindow(holder)) holder = GetParent(holder);
    if (holder == nullptr) break;
    root = holder;
  }
  return root;
}

LRESULT DlgCode(HWND control, const MSG* msg) {
  return SendMessageA(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0,
                      reinterpret_cast<LPARAM>(msg));
}

// Keeps the default look on the button that Enter would press.
void SetDefaultButton(HWND dialog, int oldId, int newId) {
  HWND oldBtn = oldId != 0 ? GetDlgItem(dialog, oldId) : nullptr;
  if (oldBtn != nullptr && (DlgCode(oldBtn, nullptr) & DLGC_DEFPUSHBUTTON))
    SendMessageA(oldBtn, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  HWND newBtn = newId != 0 ? GetDlgItem(dialog, newId) : nullptr;
  if (newBtn != nullptr && (DlgCode(newBtn, nullptr) & DLGC_UNDEFPUSHBUTTON))
    SendMessageA(newBtn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// A hidden dialog cannot hold the focus yet: the control is remembered and focused on activation.
void SetDialogFocus(HWND dialog, HWND control) {
  if (control == nullptr) return;
  UpdateState(dialog, [&](DialogState& s) { s.focus = control; });
  if (DlgCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

void RestoreFocus(HWND dialog) {
  DialogState s;
  if (!StateOf(dialog, s)) return;
  HWND target =
      s.focus != nullptr && IsChild(dialog, s.focus) ? s.focus : GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target != nullptr) SetFocus(target);
}

// Posted when a dialog is shown: a hidden dialog could not take the focus, a visible one can.
UINT FocusOnShowMessage() {
  static const UINT message = RegisterWindowMessageA("PlatformDialogFocusOnShow");
  return message;
}

int Pixels(int points) {
  return (points * 96 + 36) / 72;
}

POINT CenterIn(const RECT& area, int w, int h) {
  return {area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
}

}  // namespace

DialogUnits DialogUnitsOfFont(HFONT font) {
  DialogUnits u{6, 12};
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return u;
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  TEXTMETRIC tm{};
  if (GetTextExtentPoint32(dc, kLetters, 52, &size) && size.cx > 0)
    u.baseX = static_cast<int>((size.cx / 26 + 1) / 2);
  if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) u.baseY = static_cast<int>(tm.tmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
  return u;
}

LONG GetDialogBaseUnits() {
  static const DialogUnits u = DialogUnitsOfFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return static_cast<LONG>(MAKELONG(u.baseX, u.baseY));
}

HWND CreateDialogIndirectParamA(HINSTANCE module, const DialogTemplate* t, HWND owner, DLGPROC proc,
                                LPARAM init) {
  if (t == nullptr) return nullptr;
  EnsureClass();
  // A template without a face has no font of its own and is laid out in the system font.
  const bool ownFont = !t->face.empty();
  HFONT font = ownFont ? CreateFont(-Pixels(t->pointSize), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                    DEFAULT_CHARSET, 0, 0, 0, 0, t->face.c_str())
                       : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  DialogUnits u = DialogUnitsOfFont(font);

  DWORD style = t->style;
  DWORD ex = t->exStyle;
  if (style & kDsModalFrame) ex |= WS_EX_DLGMODALFRAME;
  if (style & kDsControl) {
    style = (style & ~(WS_CAPTION | WS_SYSMENU)) | WS_CHILD;
    ex |= WS_EX_CONTROLPARENT;
  }
  const bool child = (style & WS_CHILD) != 0;
  RECT rc{0, 0, u.ToX(t->cx), u.ToY(t->cy)};
  AdjustWindowRectEx(&rc, style, FALSE, ex);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  POINT at{u.ToX(t->x) + rc.left, u.ToY(t->y) + rc.top};
  if (child) {
    at = {u.ToX(t->x), u.ToY(t->y)};
  } else if (style & kDsCenter) {
    RECT area{};
    if (owner != nullptr)
      GetWindowRect(GetAncestor(owner, GA_ROOT), &area);
    else
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    at = CenterIn(area, w, h);
  } else if (owner != nullptr) {
    ClientToScreen(GetAncestor(owner, GA_ROOT), &at);
  }

  t_pendingProc = proc;
  HWND dlg = CreateWindowExA(ex, WC_DIALOG, t->caption.c_str(), style & ~WS_VISIBLE, at.x, at.y, w, h, owner,
                             nullptr, module, nullptr);
  t_pendingProc = nullptr;
  if (dlg == nullptr) {
    ORV_TRACE_ERROR("dialog", "dialog window \"%s\" not created", t->caption.c_str());
    if (ownFont) DeleteObject(font);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> g(g_lock);
    DialogState& s = g_dialogs[dlg];
    s = DialogState{};
    s.font = font;
    s.ownsFont = ownFont;
    s.units = u;
  }
  SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : t->items) {
    HWND c = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                             (item.style | WS_CHILD) & ~WS_POPUP, u.ToX(item.x), u.ToY(item.y),
                             u.ToX(item.cx), u.ToY(item.cy), dlg,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), module, nullptr);
    if (c == nullptr) {
      ORV_TRACE_WARN("dialog", "control %d of class \"%s\" not created", item.id, item.className.c_str());
      continue;
    }
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowTemplateIcon(c, item, module);
    DialogState s;
    if (StateOf(dlg, s) && s.defId == 0 && (DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON))
      UpdateState(dlg, [&](DialogState& st) { st.defId = item.id; });
  }

  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) != 0 && IsWindow(dlg))
    SetDialogFocus(dlg, GetNextDlgTabItem(dlg, nullptr, FALSE));
  if (IsWindow(dlg) && (t->style & WS_VISIBLE)) {
    DialogState s;
    if (!StateOf(dlg, s) || !s.ended) {
      ShowWindow(dlg, SW_SHOWNORMAL);
      UpdateWindow(dlg);
    }
  }
  return IsWindow(dlg) ? dlg : nullptr;
}

HWND CreateDialogParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  return CreateDialogIndirectParamA(module, AfxFindDialogTemplate(module, name), owner, proc, init);
}

INT_PTR PlatformRunModalDialog(HWND dlg, HWND owner, ModalMessageFilter filter) {
  DialogState s;
  if (!StateOf(dlg, s)) return -1;
  PlatformSetModal(dlg, TRUE);
  if (!s.ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  MSG msg;
  while (IsWindow(dlg) && StateOf(dlg, s) && !s.ended) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // WM_QUIT ends the dialog and stays for the outer loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    BOOL taken = filter != nullptr ? filter(&msg, dlg) : IsDialogMessageA(dlg, &msg);
    if (!taken) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  (void)owner;
  PlatformSetModal(dlg, FALSE);
  return StateOf(dlg, s) ? s.result : -1;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DialogTemplate* t, HWND owner, DLGPROC proc,
                                LPARAM init) {
  if (t == nullptr) return -1;
  HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  bool disabled = root != nullptr && IsWindowEnabled(root);
  if (disabled) EnableWindow(root, FALSE);
  DialogTemplate hidden = *t;
  hidden.style &= ~WS_VISIBLE;
  HWND dlg = CreateDialogIndirectParamA(module, &hidden, root, proc, init);
  INT_PTR result = dlg != nullptr ? PlatformRunModalDialog(dlg, root) : -1;
  // The owner comes back before the dialog goes so that activation returns to it.
  if (disabled) EnableWindow(root, TRUE);
  if (dlg != nullptr && IsWindow(dlg)) DestroyWindow(dlg);
  if (root != nullptr && IsWindow(root)) SetActiveWindow(root);
  return result;
}

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  return DialogBoxIndirectParamA(module, AfxFindDialogTemplate(module, name), owner, proc, init);
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  bool found = false;
  UpdateState(dlg, [&](DialogState& s) {
    s.ended = true;
    s.result = result;
    found = true;
  });
  if (!found) return FALSE;
  ShowWindow(dlg, SW_HIDE);
  PostMessageA(dlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

LRESULT DefDlgProcA(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  if (msg == FocusOnShowMessage()) {
    HWND focus = GetFocus();
    if (focus == dlg || !IsChild(dlg, focus)) RestoreFocus(dlg);
    return 0;
  }
  switch (msg) {
    case DM_GETDEFID: {
      DialogState s;
      if (StateOf(dlg, s) && s.defId != 0) return MAKELRESULT(static_cast<DWORD>(s.defId), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID: {
      int old = 0;
      UpdateState(dlg, [&](DialogState& s) {
        old = s.defId;
        s.defId = static_cast<int>(w);
      });
      SetDefaultButton(dlg, old, static_cast<int>(w));
      return TRUE;
    }
    case WM_SETFONT:
      UpdateState(dlg, [&](DialogState& s) {
        if (s.font == reinterpret_cast<HFONT>(w)) return;
        s.font = reinterpret_cast<HFONT>(w);
        s.units = DialogUnitsOfFont(s.font);
      });
      return 0;
    case WM_GETFONT: {
      DialogState s;
      return StateOf(dlg, s) ? reinterpret_cast<LRESULT>(s.font) : 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(dlg, focus))
          UpdateState(dlg, [&](DialogState& s) { s.focus = focus; });
      } else {
        RestoreFocus(dlg);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dlg);
      return 0;
    case WM_SHOWWINDOW:
      // A page shown (a tab chosen) leaves the focus where it is, on the tabs say.
      if (w != 0 && !(GetWindowLongA(dlg, GWL_STYLE) & WS_CHILD)) PostMessageA(dlg, FocusOnShowMessage(), 0, 0);
      return DefWindowProcA(dlg, msg, w, l);
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      if (cancel == nullptr || IsWindowEnabled(cancel))
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      HWND target = l != 0 ? reinterpret_cast<HWND>(w) : GetNextDlgTabItem(dlg, GetFocus(), w != 0);
      SetDialogFocus(dlg, target);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto brush =
          reinterpret_cast<HBRUSH>(SendMessageA(dlg, WM_CTLCOLORDLG, w, reinterpret_cast<LPARAM>(dlg)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT rc;
      GetClientRect(dlg, &rc);
      FillRect(reinterpret_cast<HDC>(w), &rc, brush);
      return 1;
    }
    case WM_NCDESTROY: {
      HFONT owned = nullptr;
      {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_dialogs.find(dlg);
        if (it != g_dialogs.end()) {
          if (it->second.ownsFont) owned = it->second.font;
          g_dialogs.erase(it);
        }
      }
      LRESULT r = DefWindowProcA(dlg, msg, w, l);
      // The controls are gone by now, so nothing still draws with the font.
      if (owned != nullptr) DeleteObject(owned);
      return r;
    }
    default:
      return DefWindowProcA(dlg, msg, w, l);
  }
}

BOOL IsDialogMessageA(HWND dlg, LPMSG msg) {
  if (dlg == nullptr || msg == nullptr) return FALSE;
  if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = DlgCode(msg->hwnd, msg);
    const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (msg->wParam) {
      case VK_TAB: {
        if (wantsAll || (code & DLGC_WANTTAB)) break;
        HWND nav = NavigationDialog(dlg);
        SetDialogFocus(nav, GetNextDlgTabItem(nav, GetFocus(), GetKeyState(VK_SHIFT) < 0));
        return TRUE;
      }
      case VK_RETURN: {
        if (wantsAll) break;
        int id = IDOK;
        HWND focus = GetFocus();
        if (focus != nullptr && (DlgCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
          id = GetDlgCtrlID(focus);
        } else {
          LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
          if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
        }
        HWND button = GetDlgItem(dlg, id);
        if (button == nullptr || IsWindowEnabled(button))
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(static_cast<DWORD>(id), 0),
                       reinterpret_cast<LPARAM>(button));
        return TRUE;
      }
      case VK_ESCAPE: {
        if (wantsAll) break;
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
          SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (wantsAll || (code & DLGC_WANTARROWS)) break;
        HWND focus = GetFocus();
        HWND next = GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        if (next == nullptr || next == focus) return TRUE;
        SetDialogFocus(dlg, next);
        // Moving onto a radio button of the group chooses it, as clicking would.
        if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
        return TRUE;
      }
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
  std::vector<HWND> items;
  CollectTabItems(dlg, items);
  if (items.empty()) return control;
  size_t n = items.size();
  // Focus inside a control (the edit field of a combo box) counts as focus on that control.
  for (HWND c = control; c != nullptr && c != dlg; c = GetParent(c)) {
    for (size_t i = 0; i < n; ++i)
      if (items[i] == c) return items[previous ? (i + n - 1) % n : (i + 1) % n];
  }
  return previous ? items.back() : items.front();
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
  if (control == nullptr || GetParent(control) == nullptr) return nullptr;
  HWND parent = GetParent(control);
  // The group runs from the item with WS_GROUP at or before the control to the next one with it.
  std::vector<HWND> siblings;
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    siblings.push_back(c);
  size_t at = 0;
  while (at < siblings.size() && siblings[at] != control) ++at;
  if (at == siblings.size()) return nullptr;
  size_t first = at;
  while (first > 0 && !(GetWindowLongA(siblings[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < siblings.size() && !(GetWindowLongA(siblings[end], GWL_STYLE) & WS_GROUP)) ++end;
  std::vector<HWND> group;
  for (size_t i = first; i < end; ++i)
    if (siblings[i] == control || (IsWindowVisible(siblings[i]) && IsWindowEnabled(siblings[i])))
      group.push_back(siblings[i]);
  size_t n = group.size();
  size_t self = static_cast<size_t>(std::find(group.begin(), group.end(), control) - group.begin());
  (void)dlg;
  return group[previous ? (self + n - 1) % n : (self + 1) % n];
}

BOOL MapDialogRect(HWND dlg, LPRECT rect) {
  DialogState s;
  if (rect == nullptr || !StateOf(dlg, s)) return FALSE;
  rect->left = s.units.ToX(rect->left);
  rect->right = s.units.ToX(rect->right);
  rect->top = s.units.ToY(rect->top);
  rect->bottom = s.units.ToY(rect->bottom);
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c != nullptr && SetWindowTextA(c, text);
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR text, int maxCount) {
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  HWND c = GetDlgItem(dlg, id);
  return c == nullptr ? 0 : static_cast<UINT>(GetWindowTextA(c, text, maxCount));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dlg, id, text.c_str());
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  HWND c = GetDlgItem(dlg, id);
  if (c == nullptr) return 0;
  char buf[64] = {0};
  GetWindowTextA(c, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  bool negative = false;
  if (isSigned && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return 0;
  if (isSigned && (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull)) return 0;
  if (translated != nullptr) *translated = TRUE;
  long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return static_cast<UINT>(s);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (c == nullptr) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c == nullptr ? 0 : static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
  for (int id = first; id <= last; ++id) CheckDlgButton(dlg, id, id == check ? 1 : 0);
  return TRUE;
}
