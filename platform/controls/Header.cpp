// The header ("SysHeader32"): column buttons that report clicks and let their dividers be dragged.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ListViewConstants.h"

namespace controls {

namespace {

constexpr int kDividerGrip = 4;

struct HItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  int image = -1;
  HBITMAP bitmap = nullptr;
};

struct HeaderState {
  std::vector<HItem> items;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int pressed = -1;   // the button held down
  int tracking = -1;  // the item whose divider is dragged
  int trackStart = 0, trackWidth = 0;
};

int Count(const HeaderState* s) {
  return static_cast<int>(s->items.size());
}

RECT ItemRect(HWND h, const HeaderState* s, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int x = 0;
  for (int k = 0; k < i; ++k) x += s->items[static_cast<size_t>(k)].width;
  return {x, 0, x + s->items[static_cast<size_t>(i)].width, rc.bottom};
}

LRESULT Notify(HWND h, UINT code, int item, HDITEMA* pitem = nullptr) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return 0;
  NMHEADERA nm{{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code}, item, 0, pitem};
  return SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void PaintItem(HWND h, HeaderState* s, HDC dc, int i) {
  const HItem& it = s->items[static_cast<size_t>(i)];
  RECT r = ItemRect(h, s, i);
  if (it.fmt & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_HEADER,
                       static_cast<UINT>(GetDlgCtrlID(h)),
                       static_cast<UINT>(i),
                       ODA_DRAWENTIRE,
                       s->pressed == i ? static_cast<UINT>(ODS_SELECTED) : 0u,
                       h,
                       dc,
                       r,
                       static_cast<ULONG_PTR>(it.lParam)};
    SendDrawItem(h, nullptr, &dis);
    return;
  }
  DrawPushFace(dc, r, s->pressed == i, false, GetSysColorBrush(COLOR_BTNFACE));
  RECT t = r;
  InflateRect(&t, -6, 0);
  if (s->pressed == i) OffsetRect(&t, 1, 1);
  if ((it.fmt & HDF_IMAGE) && s->images && it.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->images, &cx, &cy);
    ImageList_Draw(s->images, it.image, dc, t.left, (r.top + r.bottom - cy) / 2, ILD_NORMAL);
    t.left += cx + 4;
  }
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  if ((it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) fmt |= DT_RIGHT;
  if ((it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER) fmt |= DT_CENTER;
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawLabel(dc, it.text.c_str(), t, fmt, !IsWindowEnabled(h));
}

void Paint(HWND h, HeaderState* s, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  HGDIOBJ old = SelectObject(dc, ControlFont(h, s->font));
  int right = 0;
  for (int i = 0; i < Count(s); ++i) {
    PaintItem(h, s, dc, i);
    right = ItemRect(h, s, i).right;
  }
  if (right < rc.right) {
    RECT rest{right, 0, rc.right, rc.bottom};
    DrawPushFace(dc, rest, false, false, GetSysColorBrush(COLOR_BTNFACE));
  }
  SelectObject(dc, old);
}

void FromItem(HItem& it, const HDITEMA* in) {
  if (in->mask & HDI_WIDTH) it.width = std::max(0, in->cxy);
  if ((in->mask & HDI_TEXT) && in->pszText) it.text = in->pszText;
  if (in->mask & HDI_FORMAT) it.fmt = in->fmt;
  if (in->mask & HDI_LPARAM) it.lParam = in->lParam;
  if (in->mask & HDI_IMAGE) it.image = in->iImage;
  if (in->mask & HDI_BITMAP) it.bitmap = in->hbm;
}

void ToItem(const HItem& it, HDITEMA* out) {
  if (out->mask & HDI_WIDTH) out->cxy = it.width;
  if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
    size_t n = std::min(it.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    memcpy(out->pszText, it.text.data(), n);
    out->pszText[n] = '\0';
  }
  if (out->mask & HDI_FORMAT) out->fmt = it.fmt;
  if (out->mask & HDI_LPARAM) out->lParam = it.lParam;
  if (out->mask & HDI_IMAGE) out->iImage = it.image;
  if (out->mask & HDI_BITMAP) out->hbm = it.bitmap;
}

int DividerAt(HWND h, HeaderState* s, int x) {
  for (int i = Count(s) - 1; i >= 0; --i) {
    int right = ItemRect(h, s, i).right;
    if (x >= right - kDividerGrip && x <= right + kDividerGrip) return i;
  }
  return -1;
}

int ItemAt(HWND h, HeaderState* s, int x) {
  for (int i = 0; i < Count(s); ++i) {
    RECT r = ItemRect(h, s, i);
    if (x >= r.left && x < r.right) return i;
  }
  return -1;
}

void SetWidth(HWND h, HeaderState* s, int i, int width) {
  HDITEMA change{};
  change.mask = HDI_WIDTH;
  change.cxy = std::max(0, width);
  if (Notify(h, HDN_ITEMCHANGING, i, &change)) return;
  s->items[static_cast<size_t>(i)].width = change.cxy;
  InvalidateRect(h, nullptr, FALSE);
  Notify(h, HDN_ITEMCHANGED, i, &change);
}

LRESULT OnMouse(HWND h, HeaderState* s, UINT msg, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      int d = DividerAt(h, s, x);
      if (d >= 0) {
        HDITEMA info{};
        info.mask = HDI_WIDTH;
        info.cxy = s->items[static_cast<size_t>(d)].width;
        if (Notify(h, HDN_BEGINTRACK, d, &info)) return 0;
        s->tracking = d;
        s->trackStart = x;
        s->trackWidth = info.cxy;
        SetCapture(h);
        return 0;
      }
      s->pressed = (StyleOf(h) & HDS_BUTTONS) ? ItemAt(h, s, x) : -1;
      if (s->pressed >= 0) {
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking >= 0 && GetCapture() == h) {
        SetWidth(h, s, s->tracking, s->trackWidth + x - s->trackStart);
        HDITEMA info{};
        info.mask = HDI_WIDTH;
        info.cxy = s->items[static_cast<size_t>(s->tracking)].width;
        Notify(h, HDN_TRACK, s->tracking, &info);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (s->tracking >= 0) {
        int i = s->tracking;
        s->tracking = -1;
        if (GetCapture() == h) ReleaseCapture();
        HDITEMA info{};
        info.mask = HDI_WIDTH;
        info.cxy = s->items[static_cast<size_t>(i)].width;
        Notify(h, HDN_ENDTRACK, i, &info);
        return 0;
      }
      int i = s->pressed;
      s->pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      InvalidateRect(h, nullptr, FALSE);
      if (i >= 0 && ItemAt(h, s, x) == i) Notify(h, HDN_ITEMCLICK, i);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      int d = DividerAt(h, s, x);
      if (d >= 0) {
        Notify(h, HDN_DIVIDERDBLCLICK, d);
      } else {
        int i = ItemAt(h, s, x);
        if (i >= 0) Notify(h, HDN_ITEMDBLCLICK, i);
      }
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT HeaderMessage(HWND h, HeaderState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case HDM_GETITEMCOUNT:
      return Count(s);
    case HDM_INSERTITEMA: {
      if (lParam == 0) return -1;
      HItem it;
      FromItem(it, reinterpret_cast<const HDITEMA*>(lParam));
      int at = std::clamp(static_cast<int>(wParam), 0, Count(s));
      s->items.insert(s->items.begin() + at, it);
      InvalidateRect(h, nullptr, FALSE);
      return at;
    }
    case HDM_DELETEITEM:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count(s)) return FALSE;
      s->items.erase(s->items.begin() + static_cast<long>(wParam));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case HDM_GETITEMA:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count(s) || lParam == 0) return FALSE;
      ToItem(s->items[wParam], reinterpret_cast<HDITEMA*>(lParam));
      return TRUE;
    case HDM_SETITEMA:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count(s) || lParam == 0) return FALSE;
      FromItem(s->items[wParam], reinterpret_cast<const HDITEMA*>(lParam));
      InvalidateRect(h, nullptr, FALSE);
      return TRUE;
    case HDM_GETITEMRECT:
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= Count(s) || lParam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(h, s, static_cast<int>(wParam));
      return TRUE;
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<HeaderState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<HeaderState>(h);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_SETFONT:
    case WM_GETFONT:
      return FontMessage(h, msg, wParam, lParam, &s->font);
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(h, &p);
      if (DividerAt(h, s, p.x) >= 0) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != h) {
        s->pressed = s->tracking = -1;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      return OnMouse(h, s, msg, lParam);
    default:
      return HeaderMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterHeaderClass() {
  RegisterControlClass(WC_HEADER, HeaderProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace controls
