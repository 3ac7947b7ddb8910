// The progress bar ("msctls_progress32"): classic blocks, or a smooth bar, in the highlight colour.
#include <algorithm>

#include "platform/controls/CommonConstants.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlDraw.h"
#include "platform/controls/Trackbar.h"

namespace controls {

namespace {

struct ProgressState {
  int min = 0, max = 100, pos = 0, step = 10;
  COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;
};

void Fill(HDC dc, const RECT& r, COLORREF c, int sys) {
  if (c == CLR_DEFAULT) {
    FillSys(dc, r, sys);
    return;
  }
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Paint(HWND h, ProgressState* s, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  RECT inner = rc;
  DrawEdge(dc, &inner, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  Fill(dc, inner, s->back, COLOR_BTNFACE);
  InflateRect(&inner, -1, -1);
  bool vertical = (StyleOf(h) & PBS_VERTICAL) != 0;
  int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
  int span = std::max(1, s->max - s->min);
  int filled = static_cast<int>(static_cast<long long>(s->pos - s->min) * length / span);
  if (StyleOf(h) & PBS_SMOOTH) {
    RECT bar = inner;
    if (vertical)
      bar.top = bar.bottom - filled;
    else
      bar.right = bar.left + filled;
    Fill(dc, bar, s->bar, COLOR_HIGHLIGHT);
    return;
  }
  int breadth = vertical ? inner.right - inner.left : inner.bottom - inner.top;
  int block = std::max(2, breadth * 2 / 3);
  for (int at = 0; at < filled; at += block + 2) {
    int end = std::min(at + block, length);
    RECT b = vertical ? RECT{inner.left, inner.bottom - end, inner.right, inner.bottom - at}
                      : RECT{inner.left + at, inner.top, inner.left + end, inner.bottom};
    Fill(dc, b, s->bar, COLOR_HIGHLIGHT);
  }
}

int SetPos(HWND h, ProgressState* s, int pos) {
  int old = s->pos;
  s->pos = std::clamp(pos, s->min, s->max);
  if (s->pos != old) InvalidateRect(h, nullptr, FALSE);
  return old;
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (HandleStateLifetime<ProgressState>(h, msg, wParam, lParam, &r)) return r;
  auto* s = StateOf<ProgressState>(h);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return PaintOrPrint(h, wParam, [&](HDC dc) { Paint(h, s, dc); });
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
      int lo = msg == PBM_SETRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      int hi = msg == PBM_SETRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      s->min = lo;
      s->max = std::max(lo, hi);
      s->pos = std::clamp(s->pos, s->min, s->max);
      InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case PBM_GETRANGE: {
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s->min, s->max};
      return wParam ? s->min : s->max;
    }
    case PBM_SETPOS:
      return SetPos(h, s, static_cast<int>(wParam));
    case PBM_GETPOS:
      return s->pos;
    case PBM_DELTAPOS:
      return SetPos(h, s, s->pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the beginning.
      int next = s->pos + s->step;
      if (next > s->max) next = s->min + (next - s->max);
      return SetPos(h, s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = msg == PBM_SETBARCOLOR ? s->bar : s->back;
      COLORREF old = c;
      c = static_cast<COLORREF>(lParam);
      InvalidateRect(h, nullptr, FALSE);
      return static_cast<LRESULT>(old);
    }
    default:
      return DefWindowProcA(h, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterProgressClass() {
  RegisterControlClass(PROGRESS_CLASS, ProgressProc, 0, IDC_ARROW);
}

}  // namespace controls
