// The tab control ("SysTabControl32"): one row (or column) of tabs or buttons over a display area.
#include "platform/controls/TabControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/TabConstants.h"

namespace controls {

namespace {

// Space beside a tab's label and icon, each side, until TCM_SETPADDING changes it.
constexpr int kPaddingX = 6, kPaddingY = 3;

struct Tab {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState {
  std::vector<Tab> tabs;
  int cur = -1;
  int focusItem = -1;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int fixedWidth = 0, fixedHeight = 0;
  int minWidth = 0;
  int padX = kPaddingX, padY = kPaddingY;
  bool focus = false;
};

int Count(const TabState* s) {
  return static_cast<int>(s->tabs.size());
}
bool Valid(const TabState* s, int i) {
  return i >= 0 && i < Count(s);
}
DWORD Style(HWND h) {
  return StyleOf(h);
}
bool Vertical(HWND h) {
  return (Style(h) & TCS_VERTICAL) != 0;
}

int TextWidth(HWND h, TabState* s, const std::string& t) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &sz);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return t.empty() ? 0 : static_cast<int>(sz.cx);
}

int TabHeight(HWND h, TabState* s) {
  if (s->fixedHeight > 0) return s->fixedHeight;
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  int ih = 0;
  if (s->images) {
    int cx = 0;
    ImageList_GetIconSize(s->images, &cx, &ih);
  }
  return std::max(static_cast<int>(tm.tmHeight), ih) + 2 * s->padY + 2;
}

int TabWidth(HWND h, TabState* s, int i) {
  if (s->fixedWidth > 0 && (Style(h) & TCS_FIXEDWIDTH)) return s->fixedWidth;
  const Tab& t = s->tabs[static_cast<size_t>(i)];
  int w = TextWidth(h, s, t.text) + 2 * s->padX;
  if (s->images && t.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->images, &cx, &cy);
    w += cx + 4;
  }
  return std::max({w, s->minWidth, 16});
}

// The tab strip's thickness across its axis.
int StripSize(HWND h, TabState* s) {
  if (!Vertical(h)) return TabHeight(h, s) + 2;
  int w = 0;
  for (int i = 0; i < Count(s); ++i) w = std::max(w, TabWidth(h, s, i));
  return w + 2;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

RECT TabRect(HWND h, TabState* s, int i) {
  RECT rc = Client(h);
  bool far = (Style(h) & TCS_BOTTOM) != 0;
  int at = 2;
  if (Vertical(h)) {
    int th = TabHeight(h, s), strip = StripSize(h, s);
    int x = far ? rc.right - strip : 0;
    return {x, at + i * th, x + strip - 2, at + (i + 1) * th};
  }
  for (int k = 0; k < i; ++k) at += TabWidth(h, s, k);
  int th = TabHeight(h, s);
  int y = far ? rc.bottom - th - 2 : 2;
  return {at, y, at + TabWidth(h, s, i), y + th};
}

RECT DisplayRect(HWND h, TabState* s, RECT rc) {
  int strip = StripSize(h, s);
  bool far = (Style(h) & TCS_BOTTOM) != 0;
  if (Vertical(h)) {
    if (far)
      rc.right -= strip;
    else
      rc.left += strip;
  } else if (far) {
    rc.bottom -= strip;
  } else {
    rc.top += strip;
  }
  return rc;
}

LRESULT Notify(HWND h, UINT code) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return 0;
  NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
  return SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// A user's choice: the parent may refuse it through TCN_SELCHANGING.
void Choose(HWND h, TabState* s, int i) {
  if (!Valid(s, i) || i == s->cur) return;
  if (Notify(h, TCN_SELCHANGING)) return;
  s->cur = i;
  s->focusItem = i;
  InvalidateRect(h, nullptr, FALSE);
  Notify(h, TCN_SELCHANGE);
}

void PaintTab(HWND h, TabState* s, HDC dc, int i) {
  const Tab& t = s->tabs[static_cast<size_t>(i)];
  RECT r = TabRect(h, s, i);
  bool selected = i == s->cur;
  DWORD style = Style(h);
  if (!(style & TCS_BUTTONS) && selected) InflateRect(&r, 2, 2);
  if (style & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{ODT_TAB,
                       static_cast<UINT>(GetDlgCtrlID(h)),
                       static_cast<UINT>(i),
                       ODA_DRAWENTIRE,
                       selected ? static_cast<UINT>(ODS_SELECTED) : 0u,
                       h,
                       dc,
                       r,
                       static_cast<ULONG_PTR>(t.param)};
    SendDrawItem(h, nullptr, &dis);
    return;
  }
  if (style & TCS_BUTTONS) {
    DrawPushFace(dc, r, selected, false, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    FillSys(dc, r, COLOR_BTNFACE);
    UINT edges = BF_LEFT | BF_RIGHT;
    if (Vertical(h))
      edges = (style & TCS_BOTTOM) ? BF_TOP | BF_BOTTOM | BF_RIGHT : BF_TOP | BF_BOTTOM | BF_LEFT;
    else
      edges |= (style & TCS_BOTTOM) ? BF_BOTTOM : BF_TOP;
    DrawEdge(dc, &r, EDGE_RAISED, edges | BF_SOFT);
  }
  RECT text = r;
  if (s->images && t.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->images, &cx, &cy);
    ImageList_Draw(s->images, t.image, dc, text.left + 6, (text.top + text.bottom - cy) / 2, ILD_NORMAL);
    text.left += cx + 4;
  }
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(dc, t.text.c_str(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER, !IsWindowEnabled(h));
  if (selected && s->focus) {
    RECT f = r;
    InflateRect(&f, -3, -3);
    DrawFocusRect(dc, &f);
  }
}

void Paint(HWND h, TabState* s, HDC dc) {
  RECT rc = Client(h);
  HBRUSH back = ControlColor(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, back);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  if (!(Style(h) & TCS_BUTTONS)) {
    RECT area = DisplayRect(h, s, rc);
    DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  for (int i = 0; i < Count(s); ++i)
    if (i != s->cur) PaintTab(h, s, dc, i);
  if (Valid(s, s->cur)) PaintTab(h, s, dc, s->cur);  // the selected tab overlaps its neighbours
  SelectObject(dc, old);
}

int HitTest(HWND h, TabState* s, POINT p) {
  for (int i = 0; i < Count(s); ++i) {
    RECT r = TabRect(h, s, i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void FromItem(Tab& t, const TCITEMA* it) {
  if ((it->mask & TCIF_TEXT) && it->pszText) t.text = it->pszText;
  if (it->mask & TCIF_IMAGE) t.image = it->iImage;
  if (it->mask & TCIF_PARAM) t.param = it->lParam;
  if (it->mask & TCIF_STATE) t.state = (t.state & ~it->dwStateMask) | (it->dwState & it->dwStateMask);
}

LRESULT TabMessage(HWND h, TabState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  switch (msg) {
    case TCM_GETITEMCOUNT:
      return Count(s);
    case TCM_INSERTITEMA: {
      if (lParam == 0) return -1;
      Tab t;
      FromItem(t, reinterpret_cast<const TCITEMA*>(lParam));
      int at = std::clamp(i, 0, Count(s));
      s->tabs.insert(s->tabs.begin() + at, t);
      if (s->cur < 0)
        s->cur = 0;
      else if (s->cur >= at && Count(s) > 1)
        ++s->cur;
      InvalidateRect(h, nullptr, FALSE);
      return at;
    }
    case TCM_SETITEMA:
      if (!Valid(s, i) || lParam == 0) return FALSE;
      FromItem(s->tabs[static_cast<size_t>(i)], reinterpret_cast<const TCITEMA*>(lParam));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEMA: {
      auto* it = reinterpret_cast<TCITEMA*>(lParam);
      if (!Valid(s, i) || it == nullptr) return FALSE;
      const Tab& t = s->tabs[static_cast<size_t>(i)];
      if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0) {
        size_t n = SnapBack(t.text, std::min(t.text.size(), static_cast<size_t>(it->cchTextMax - 1)));
        memcpy(it->pszText, t.text.data(), n);
        it->pszText[n] = '\0';
      }
      if (it->mask & TCIF_IMAGE) it->iImage = t.image;
      if (it->mask & TCIF_PARAM) it->lParam = t.param;
      if (it->mask & TCIF_STATE) it->dwState = t.state & it->dwStateMask;
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (!Valid(s, i)) return FALSE;
      s->tabs.erase(s->tabs.begin() + i);
      if (s->cur == i)
        s->cur = -1;
      else if (s->cur > i)
        --s->cur;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->cur = s->focusItem = -1;
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEMRECT:
      if (!Valid(s, i) || lParam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(h, s, i);
      return TRUE;
    case TCM_GETCURSEL:
      return s->cur;
    case TCM_SETCURSEL: {
      if (!Valid(s, i)) return -1;
      int old = s->cur;
      s->cur = s->focusItem = i;
      InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case TCM_GETCURFOCUS:
      return s->focusItem >= 0 ? s->focusItem : s->cur;
    case TCM_SETCURFOCUS:
      // Without TCS_BUTTONS focusing a tab selects it, with the notices a click gives.
      if (Style(h) & TCS_BUTTONS) {
        s->focusItem = i;
        InvalidateRect(h, nullptr, FALSE);
      } else {
        Choose(h, s, i);
      }
      return 0;
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      int hit = HitTest(h, s, info->pt);
      info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
      return hit;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return 0;
      int strip = StripSize(h, s);
      bool far = (Style(h) & TCS_BOTTOM) != 0;
      int sign = wParam ? 1 : -1;  // larger: display -> window; smaller: window -> display
      if (Vertical(h))
        (far ? r->right : r->left) += far ? sign * strip : -sign * strip;
      else
        (far ? r->bottom : r->top) += far ? sign * strip : -sign * strip;
      InflateRect(r, wParam ? 2 : -2, wParam ? 2 : -2);
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG(static_cast<WORD>(s->fixedWidth), static_cast<WORD>(s->fixedHeight));
      s->fixedWidth = LOWORD(lParam);
      s->fixedHeight = HIWORD(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case TCM_SETPADDING:
      s->padX = std::max(0, static_cast<int>(static_cast<short>(LOWORD(lParam))));
      s->padY = std::max(0, static_cast<int>(static_cast<short>(HIWORD(lParam))));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TCM_SETMINTABWIDTH: {
      int old = s->minWidth;
      s->minWidth = static_cast<int>(lParam);
      return old;
    }
    case TCM_GETROWCOUNT:
      return 1;
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<TabState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<TabState>(h);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      int i = HitTest(h, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (i >= 0 && !(Style(h) & TCS_FOCUSNEVER) && GetFocus() != h) SetFocus(h);
      Choose(h, s, i);
      NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), NM_CLICK};
      if (GetParent(h)) SendMessageA(GetParent(h), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
      return 0;
    }
    case WM_KEYDOWN: {
      bool back = wParam == VK_LEFT || wParam == VK_UP;
      bool fwd = wParam == VK_RIGHT || wParam == VK_DOWN;
      if (back || fwd) Choose(h, s, std::clamp(s->cur + (fwd ? 1 : -1), 0, std::max(0, Count(s) - 1)));
      return 0;
    }
    default:
      return TabMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterTabControlClass() {
  RegisterControlClass(WC_TABCONTROL, TabProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
