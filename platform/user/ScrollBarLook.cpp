#include "platform/user/ScrollBarLook.h"

#include <algorithm>

#include "platform/user/GdiImports.h"
#include "platform/user/SysParams.h"

namespace user {

namespace {

constexpr int kMinThumb = 8;

RECT Along(const RECT& rc, bool vert, int from, int to) {
  return vert ? RECT{rc.left, rc.top + from, rc.right, rc.top + to}
              : RECT{rc.left + from, rc.top, rc.left + to, rc.bottom};
}

void RaisedFace(HDC dc, RECT r, bool pushed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (pushed)
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
}

// A small triangle centred in r whose apex points up/left (first) or down/right.
void Arrow(HDC dc, const RECT& r, bool vert, bool first, bool grey, bool pushed) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  int shift = pushed ? 1 : 0;
  int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  for (int k = 0; k < 4; ++k) {
    int d = first ? k - 2 : 1 - k;
    if (vert) {
      MoveToEx(dc, cx - k, cy + d, nullptr);
      LineTo(dc, cx + k + 1, cy + d);
    } else {
      MoveToEx(dc, cx + d, cy - k, nullptr);
      LineTo(dc, cx + d, cy + k + 1);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

int ScrollMaxPos(const ScrollBarState& b) {
  return std::max(b.min, b.max - std::max(static_cast<int>(b.page) - 1, 0));
}

bool ScrollNeeded(const ScrollBarState& b) {
  return ScrollMaxPos(b) > b.min;
}

void ApplyScrollInfo(ScrollBarState& b, const SCROLLINFO* si) {
  if (si->fMask & SIF_RANGE) {
    b.min = si->nMin;
    b.max = std::max(si->nMin, si->nMax);
  }
  if (si->fMask & SIF_PAGE) {
    long long span = static_cast<long long>(b.max) - b.min + 1;
    b.page = static_cast<UINT>(std::min<long long>(si->nPage, span));
  }
  if (si->fMask & SIF_POS) b.pos = si->nPos;
  b.pos = std::clamp(b.pos, b.min, ScrollMaxPos(b));
}

void FillScrollInfo(const ScrollBarState& b, SCROLLINFO* si) {
  if (si->fMask & SIF_RANGE) {
    si->nMin = b.min;
    si->nMax = b.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = b.page;
  if (si->fMask & SIF_POS) si->nPos = b.pos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.trackPos;
}

ScrollParts MeasureScrollBar(int length, int breadth, const ScrollBarState& b) {
  ScrollParts g{};
  g.arrow = std::max(0, std::min(breadth, length / 2));
  g.trackStart = g.arrow;
  g.trackEnd = std::max(g.trackStart, length - g.arrow);
  int track = g.trackEnd - g.trackStart;
  long long span = std::max(1LL, static_cast<long long>(b.max) - b.min + 1);
  g.thumbLen = b.page > 0
                   ? std::max(kMinThumb, static_cast<int>(track * static_cast<long long>(b.page) / span))
                   : std::min(breadth, track);
  g.thumbLen = std::min(g.thumbLen, track);
  long long range = std::max(1, ScrollMaxPos(b) - b.min);
  g.thumbStart =
      g.trackStart + static_cast<int>(static_cast<long long>(track - g.thumbLen) * (b.pos - b.min) / range);
  return g;
}

ScrollPart ScrollPartAt(const ScrollParts& g, int along, int length) {
  if (along < 0 || along >= length) return kScrollNowhere;
  if (along < g.arrow) return kScrollArrowUp;
  if (along >= g.trackEnd) return kScrollArrowDown;
  if (along < g.thumbStart) return kScrollPageUp;
  if (along >= g.thumbStart + g.thumbLen) return kScrollPageDown;
  return kScrollThumb;
}

int ScrollPosForThumb(const ScrollParts& g, const ScrollBarState& b, int thumbStart) {
  int travel = std::max(1, g.trackEnd - g.trackStart - g.thumbLen);
  long long range = ScrollMaxPos(b) - b.min;
  // Rounded to the nearest position, so a thumb put back where it was stands for the same one.
  long long offset =
      (static_cast<long long>(thumbStart - g.trackStart) * range * 2 + travel) / (2LL * travel);
  return std::clamp(b.min + static_cast<int>(std::clamp<long long>(offset, 0, range)), b.min,
                    ScrollMaxPos(b));
}

int ScrollCodeFor(ScrollPart part) {
  switch (part) {
    case kScrollArrowUp:
      return SB_LINEUP;
    case kScrollArrowDown:
      return SB_LINEDOWN;
    case kScrollPageUp:
      return SB_PAGEUP;
    case kScrollPageDown:
      return SB_PAGEDOWN;
    default:
      return -1;
  }
}

bool ScrollThumbShown(const ScrollBarState& b, bool enabled) {
  return enabled && b.disabled != ESB_DISABLE_BOTH && ScrollNeeded(b);
}

void PaintScrollBar(HDC dc, const RECT& rc, bool vert, const ScrollBarState& b, bool enabled,
                    ScrollPart pressed, int thumbAt) {
  int length = vert ? rc.bottom - rc.top : rc.right - rc.left;
  int breadth = vert ? rc.right - rc.left : rc.bottom - rc.top;
  if (length <= 0 || breadth <= 0) return;
  ScrollParts g = MeasureScrollBar(length, breadth, b);
  if (thumbAt >= 0) g.thumbStart = std::clamp(thumbAt, g.trackStart, g.trackEnd - g.thumbLen);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_SCROLLBAR));
  bool thumb = ScrollThumbShown(b, enabled);
  if (thumb && (pressed == kScrollPageUp || pressed == kScrollPageDown)) {
    RECT page = pressed == kScrollPageUp ? Along(rc, vert, g.trackStart, g.thumbStart)
                                         : Along(rc, vert, g.thumbStart + g.thumbLen, g.trackEnd);
    FillRect(dc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  bool off = !enabled || !ScrollNeeded(b);
  RECT up = Along(rc, vert, 0, g.arrow), down = Along(rc, vert, g.trackEnd, length);
  RaisedFace(dc, up, pressed == kScrollArrowUp);
  RaisedFace(dc, down, pressed == kScrollArrowDown);
  Arrow(dc, up, vert, true, off || (b.disabled & ESB_DISABLE_LTUP), pressed == kScrollArrowUp);
  Arrow(dc, down, vert, false, off || (b.disabled & ESB_DISABLE_RTDN), pressed == kScrollArrowDown);
  if (thumb && g.thumbLen > 0)
    RaisedFace(dc, Along(rc, vert, g.thumbStart, g.thumbStart + g.thumbLen), false);
}

}  // namespace user
