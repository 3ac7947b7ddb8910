// The trackbar ("msctls_trackbar32"): a thumb on a channel with ticks, scroll notifications to the
// parent and the custom-draw protocol for its ticks, channel and thumb.
#include "platform/controls/Trackbar.h"

#include <algorithm>
#include <vector>

#include "platform/controls/CommonConstants.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"

namespace controls {

namespace {

constexpr int kThumbWidth = 11;
constexpr int kPlainChannel = 4;
constexpr int kSelChannel = 10;

struct TrackState {
  int min = 0, max = 100, pos = 0;
  int line = 1, page = 20;
  int ticFreq = 1;
  std::vector<int> tics;  // set with TBM_SETTIC
  int selStart = 0, selEnd = 0;
  int thumbLength = 21;
  bool focus = false;
  bool dragging = false;
  bool paging = false;
  int dragOffset = 0;
};

bool Vert(HWND h) {
  return (StyleOf(h) & TBS_VERT) != 0;
}

RECT Client(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc;
}

// Everything along the axis is computed as if horizontal; vertical trackbars swap x and y.
RECT Swap(RECT r) {
  return {r.top, r.left, r.bottom, r.right};
}

int Length(HWND h) {
  RECT rc = Client(h);
  return Vert(h) ? rc.bottom - rc.top : rc.right - rc.left;
}

int Breadth(HWND h) {
  RECT rc = Client(h);
  return Vert(h) ? rc.right - rc.left : rc.bottom - rc.top;
}

int ThumbTop(HWND h, const TrackState* s) {
  DWORD st = StyleOf(h);
  int room = Breadth(h) - s->thumbLength;
  if (st & TBS_BOTH) return std::max(0, room / 2);
  if (st & TBS_TOP) return std::max(0, room - 4);
  return std::min(4, std::max(0, room));
}

// A trackbar that shows a selection range gets a wider channel, so the range has room inside it.
RECT ChannelH(HWND h, const TrackState* s) {
  int thickness = (StyleOf(h) & TBS_ENABLESELRANGE) ? kSelChannel : kPlainChannel;
  int top = ThumbTop(h, s) + s->thumbLength / 2 - thickness / 2;
  int inset = kThumbWidth / 2 + 2;
  return {inset, top, std::max(inset + 1, Length(h) - inset), top + thickness};
}

int PosToX(HWND h, const TrackState* s, int pos) {
  RECT ch = ChannelH(h, s);
  int span = std::max(1, s->max - s->min);
  bool reversed = Vert(h) ? false : (StyleOf(h) & TBS_REVERSED) != 0;
  int k = reversed ? s->max - pos : pos - s->min;
  return ch.left + static_cast<int>(static_cast<long long>(k) * (ch.right - ch.left - 1) / span);
}

int XToPos(HWND h, const TrackState* s, int x) {
  RECT ch = ChannelH(h, s);
  int width = std::max(1, static_cast<int>(ch.right - ch.left - 1));
  long long k = static_cast<long long>(x - ch.left) * (s->max - s->min);
  int pos = s->min + static_cast<int>((k + (k >= 0 ? width / 2 : -width / 2)) / width);
  return std::clamp(pos, s->min, s->max);
}

RECT ThumbH(HWND h, const TrackState* s) {
  int x = PosToX(h, s, s->pos);
  int top = ThumbTop(h, s);
  return {x - kThumbWidth / 2, top, x - kThumbWidth / 2 + kThumbWidth, top + s->thumbLength};
}

RECT ToClient(HWND h, RECT r) {
  return Vert(h) ? Swap(r) : r;
}

void Scroll(HWND h, int code, int pos) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return;
  SendMessageA(parent, Vert(h) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<DWORD>(code), static_cast<DWORD>(pos & 0xFFFF)),
               reinterpret_cast<LPARAM>(h));
}

void NotifyCode(HWND h, UINT code) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return;
  NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
  SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

bool SetPos(HWND h, TrackState* s, int pos) {
  pos = std::clamp(pos, s->min, s->max);
  if (pos == s->pos) return false;
  s->pos = pos;
  InvalidateRect(h, nullptr, FALSE);
  return true;
}

std::vector<int> TicPositions(HWND h, const TrackState* s) {
  std::vector<int> out{s->min, s->max};
  if (StyleOf(h) & TBS_AUTOTICKS)
    for (int p = s->min + s->ticFreq; s->ticFreq > 0 && p < s->max; p += s->ticFreq) out.push_back(p);
  out.insert(out.end(), s->tics.begin(), s->tics.end());
  return out;
}

void DrawTics(HWND h, const TrackState* s, HDC dc) {
  DWORD st = StyleOf(h);
  if (st & TBS_NOTICKS) return;
  RECT th = ThumbH(h, s);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  auto line = [&](int x, int y0, int y1) {
    POINT a{x, y0}, b{x, y1};
    if (Vert(h)) {
      a = {y0, x};
      b = {y1, x};
    }
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
  };
  for (int p : TicPositions(h, s)) {
    if (p < s->min || p > s->max) continue;
    int x = PosToX(h, s, p);
    int len = (p == s->min || p == s->max) ? 4 : 3;
    if (!(st & TBS_TOP) || (st & TBS_BOTH)) line(x, th.bottom + 1, th.bottom + 1 + len);
    if ((st & TBS_TOP) || (st & TBS_BOTH)) line(x, th.top - 1 - len, th.top - 1);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawChannel(HWND h, const TrackState* s, HDC dc) {
  RECT ch = ToClient(h, ChannelH(h, s));
  DrawEdge(dc, &ch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillSys(dc, ch, COLOR_WINDOW);
  if (!(StyleOf(h) & TBS_ENABLESELRANGE) || s->selEnd <= s->selStart) return;
  RECT sel = ChannelH(h, s);
  sel.left = PosToX(h, s, s->selStart);
  sel.right = PosToX(h, s, s->selEnd) + 1;
  sel.top += 1;
  sel.bottom -= 1;
  RECT c = ToClient(h, sel);
  FillSys(dc, c, COLOR_HIGHLIGHT);
}

void DrawThumb(HWND h, const TrackState* s, HDC dc, bool pressed) {
  if (StyleOf(h) & TBS_NOTHUMB) return;
  RECT th = ToClient(h, ThumbH(h, s));
  FillSys(dc, th, pressed ? COLOR_3DLIGHT : COLOR_BTNFACE);
  DrawEdge(dc, &th, EDGE_RAISED, BF_RECT);
}

// Sends one custom-draw stage to the parent and returns its answer.
LRESULT CustomDraw(HWND h, HDC dc, DWORD stage, DWORD_PTR item, RECT rc, UINT state) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return CDRF_DODEFAULT;
  NMCUSTOMDRAW cd{};
  cd.hdr = NMHDR{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), NM_CUSTOMDRAW};
  cd.dwDrawStage = stage;
  cd.hdc = dc;
  cd.rc = rc;
  cd.dwItemSpec = item;
  cd.uItemState = state;
  return SendMessageA(parent, WM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
}

void Paint(HWND h, TrackState* s, HDC dc) {
  RECT rc = Client(h);
  UINT state = (s->focus ? CDIS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : CDIS_DISABLED);
  HBRUSH back = ControlColor(h, dc, WM_CTLCOLORSTATIC);
  LRESULT pre = CustomDraw(h, dc, CDDS_PREPAINT, 0, rc, state);
  if (pre & CDRF_SKIPDEFAULT) return;
  FillRect(dc, &rc, back);
  struct Part {
    DWORD_PTR spec;
    RECT rc;
  };
  RECT ticArea = rc;
  const Part parts[] = {{TBCD_TICS, ticArea},
                        {TBCD_CHANNEL, ToClient(h, ChannelH(h, s))},
                        {TBCD_THUMB, ToClient(h, ThumbH(h, s))}};
  for (const Part& p : parts) {
    LRESULT r = CDRF_DODEFAULT;
    UINT partState = state | (p.spec == TBCD_THUMB && s->dragging ? CDIS_SELECTED : 0);
    if (pre & CDRF_NOTIFYITEMDRAW) r = CustomDraw(h, dc, CDDS_ITEMPREPAINT, p.spec, p.rc, partState);
    if (!(r & CDRF_SKIPDEFAULT)) {
      if (p.spec == TBCD_TICS) DrawTics(h, s, dc);
      if (p.spec == TBCD_CHANNEL) DrawChannel(h, s, dc);
      if (p.spec == TBCD_THUMB) DrawThumb(h, s, dc, s->dragging);
    }
    if (r & CDRF_NOTIFYPOSTPAINT) CustomDraw(h, dc, CDDS_ITEMPOSTPAINT, p.spec, p.rc, partState);
  }
  if (s->focus) DrawFocusRect(dc, &rc);
  if (pre & CDRF_NOTIFYPOSTPAINT) CustomDraw(h, dc, CDDS_POSTPAINT, 0, rc, state);
}

int Along(HWND h, LPARAM lParam) {
  return Vert(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}
int Across(HWND h, LPARAM lParam) {
  return Vert(h) ? GET_X_LPARAM(lParam) : GET_Y_LPARAM(lParam);
}

LRESULT OnMouse(HWND h, TrackState* s, UINT msg, LPARAM lParam) {
  int x = Along(h, lParam), y = Across(h, lParam);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != h) SetFocus(h);
      RECT th = ThumbH(h, s);
      SetCapture(h);
      if (x >= th.left && x < th.right && y >= th.top && y < th.bottom) {
        s->dragging = true;
        s->dragOffset = x - PosToX(h, s, s->pos);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
      }
      // A press on the channel pages toward the pointer.
      s->paging = true;
      bool up = x < PosToX(h, s, s->pos);
      SetPos(h, s, s->pos + (up ? -s->page : s->page));
      Scroll(h, up ? TB_PAGEUP : TB_PAGEDOWN, s->pos);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!s->dragging || GetCapture() != h) return 0;
      if (SetPos(h, s, XToPos(h, s, x - s->dragOffset))) Scroll(h, TB_THUMBTRACK, s->pos);
      return 0;
    case WM_LBUTTONUP:
      if (!s->dragging && !s->paging) return 0;
      if (s->dragging) Scroll(h, TB_THUMBPOSITION, s->pos);
      s->dragging = s->paging = false;
      Scroll(h, TB_ENDTRACK, s->pos);
      InvalidateRect(h, nullptr, FALSE);
      if (GetCapture() == h) ReleaseCapture();
      NotifyCode(h, NM_RELEASEDCAPTURE);
      return 0;
    default:
      return 0;
  }
}

LRESULT OnKey(HWND h, TrackState* s, WPARAM vk, bool down) {
  struct Key {
    WPARAM vk;
    int code;
  };
  static const Key kKeys[] = {{VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},    {VK_RIGHT, TB_LINEDOWN},
                              {VK_DOWN, TB_LINEDOWN}, {VK_PRIOR, TB_PAGEUP}, {VK_NEXT, TB_PAGEDOWN},
                              {VK_HOME, TB_TOP},      {VK_END, TB_BOTTOM}};
  const Key* k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key& e) { return e.vk == vk; });
  if (k == std::end(kKeys)) return 0;
  if (!down) {
    Scroll(h, TB_ENDTRACK, s->pos);
    return 0;
  }
  int target = s->pos;
  switch (k->code) {
    case TB_LINEUP:
      target -= s->line;
      break;
    case TB_LINEDOWN:
      target += s->line;
      break;
    case TB_PAGEUP:
      target -= s->page;
      break;
    case TB_PAGEDOWN:
      target += s->page;
      break;
    case TB_TOP:
      target = s->min;
      break;
    default:
      target = s->max;
      break;
  }
  SetPos(h, s, target);
  Scroll(h, k->code, s->pos);
  return 0;
}

void SetRange(HWND h, TrackState* s, int lo, int hi, bool redraw) {
  s->min = lo;
  s->max = std::max(lo, hi);
  s->pos = std::clamp(s->pos, s->min, s->max);
  if (redraw) InvalidateRect(h, nullptr, FALSE);
}

LRESULT TrackMessage(HWND h, TrackState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TBM_GETPOS:
      return s->pos;
    case TBM_SETPOS:
      s->pos = std::clamp(static_cast<int>(lParam), s->min, s->max);
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETRANGE:
      SetRange(h, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam != 0);
      return 0;
    case TBM_SETRANGEMIN:
      SetRange(h, s, static_cast<int>(lParam), s->max, wParam != 0);
      return 0;
    case TBM_SETRANGEMAX:
      SetRange(h, s, s->min, static_cast<int>(lParam), wParam != 0);
      return 0;
    case TBM_SETTICFREQ:
      s->ticFreq = std::max(1, static_cast<int>(wParam));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETTIC:
      if (static_cast<int>(lParam) <= s->min || static_cast<int>(lParam) >= s->max) return FALSE;
      s->tics.push_back(static_cast<int>(lParam));
      return TRUE;
    case TBM_CLEARTICS:
      s->tics.clear();
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETNUMTICS: {
      if (StyleOf(h) & TBS_NOTICKS) return 0;
      return static_cast<LRESULT>(TicPositions(h, s).size());
    }
    case TBM_GETTIC: {
      auto all = TicPositions(h, s);
      std::vector<int> inner(all.begin() + 2, all.end());
      std::sort(inner.begin(), inner.end());
      return wParam < inner.size() ? inner[wParam] : -1;
    }
    case TBM_GETTICPOS:
      return static_cast<int>(wParam) < s->max - s->min ? PosToX(h, s, s->min + static_cast<int>(wParam) + 1)
                                                        : -1;
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
    case TBM_SETSEL:
      s->selStart = static_cast<short>(LOWORD(lParam));
      s->selEnd = static_cast<short>(HIWORD(lParam));
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETSELSTART:
      s->selStart = static_cast<int>(lParam);
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_SETSELEND:
      s->selEnd = static_cast<int>(lParam);
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETSELSTART:
      return s->selStart;
    case TBM_GETSELEND:
      return s->selEnd;
    case TBM_CLEARSEL:
      s->selStart = s->selEnd = 0;
      if (wParam) InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ToClient(h, ThumbH(h, s));
      return 0;
    case TBM_GETCHANNELRECT:
      // Reported in horizontal orientation whatever the style, as callers expect.
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelH(h, s);
      return 0;
    case TBM_SETTHUMBLENGTH:
      if (StyleOf(h) & TBS_FIXEDLENGTH) s->thumbLength = std::max(4, static_cast<int>(wParam));
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case TBM_GETTHUMBLENGTH:
      return s->thumbLength;
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

LRESULT CALLBACK TrackProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<TrackState>(h);
  if (s == nullptr && msg != WM_NCCREATE) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto* st = new TrackState;
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      int breadth = (cs->style & TBS_VERT) ? cs->cx : cs->cy;
      st->thumbLength = std::clamp(breadth - 12, 8, 21);
      SetState(h, st);
      return DefWindowProcA(h, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      SetState<TrackState>(h, nullptr);
      delete s;
      return DefWindowProcA(h, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case WM_ENABLE:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != h && (s->dragging || s->paging)) {
        s->dragging = s->paging = false;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return OnMouse(h, s, msg, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return OnKey(h, s, wParam, msg == WM_KEYDOWN);
    default:
      return TrackMessage(h, s, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterTrackbarClass() {
  RegisterControlClass(TRACKBAR_CLASS, TrackProc, 0, IDC_ARROW);
}

}  // namespace controls
