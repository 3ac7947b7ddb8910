/*
 * Paints a progress bar off screen in shades derived from one base colour and copies it to the
 * window in one blit. BuildShades fills the shade table and creates one pen per shade; the
 * constructor calls it, and SetColor calls it again. OnPaint works out the bar from the range and
 * position, or takes the whole client when animated. It passes the bar to PaintBar, which walks a
 * table of strokes placed relative to the bar's edges, or to PaintStripes, which draws diagonal
 * stripes shifted by a phase that the timer advances.
 */
#include "skin/controls/SkinProgress.h"

#include <iterator>

#include "skin/paint/SkinBlend.h"
#include "skin/paint/SkinColor.h"

namespace {

// Each light or dark shade lies one step of this size from the one before, so light2 is two steps
// above the base and the face colour three.
constexpr int kShadeStep = 51;

// A point of a recipe, relative to the bar's edges: x from its left or right, y from its top or bottom.
struct EdgePoint {
  bool fromRight;
  int dx;
  bool fromBottom;
  int dy;
};

// One pen stroke of a recipe: a polyline of up to four points, or a single pixel when it has one.
struct Stroke {
  CSkinProgress::Shade shade;
  int count;
  EdgePoint points[4];
};

// Edge selectors for the recipes: L and T measure from the left and top, R and B from the right
// and bottom.
constexpr bool L = false, R = true, T = false, B = true;
using S = CSkinProgress;

// Strokes are drawn in order, so a later stroke paints over the pixels of an earlier one. Points
// are resolved against the bar, so the recipe fits any bar size.
const Stroke kHorizontalBar[] = {
    {S::kLight1, 2, {{L, 2, B, -4}, {R, -2, B, -4}}},
    {S::kLight1, 2, {{L, 2, T, 2}, {R, -2, T, 2}}},
    {S::kLight1, 1, {{L, 1, B, -3}}},
    {S::kLight1, 1, {{L, 1, T, 1}}},
    {S::kLight2, 4, {{L, 2, B, -5}, {R, -3, B, -5}, {R, -3, T, 3}, {L, 1, T, 3}}},
    {S::kLight2, 1, {{L, 1, B, -4}}},
    {S::kLight2, 1, {{L, 1, T, 2}}},
    {S::kBase, 3, {{L, 0, B, -1}, {L, 0, T, 0}, {L, 2, T, 0}}},
    {S::kBase, 1, {{L, 1, B, -2}}},
    {S::kBase, 2, {{L, 2, B, -3}, {R, -2, B, -3}}},
    {S::kBase, 2, {{L, 2, T, 1}, {R, -1, T, 1}}},
    {S::kDark1, 3, {{L, 2, B, -2}, {R, -2, B, -2}, {R, -2, T, 1}}},
    {S::kDark1, 2, {{L, 2, T, 0}, {R, 0, T, 0}}},
    {S::kDark1, 1, {{L, 1, B, -1}}},
    {S::kDark2, 3, {{L, 2, B, -1}, {R, -1, B, -1}, {R, -1, T, 0}}},
    {S::kShadowBlend, 2, {{R, 0, T, 0}, {R, 0, B, 0}}},
    {S::kShadow, 2, {{R, 1, T, 0}, {R, 1, B, 0}}},
};

const Stroke kVerticalBar[] = {
    {S::kBase, 3, {{L, 0, T, 1}, {L, 0, T, 0}, {R, 0, T, 0}}},
    {S::kBase, 2, {{L, 1, B, -2}, {L, 1, T, 1}}},
    {S::kBase, 2, {{R, -3, B, -3}, {R, -3, T, 1}}},
    {S::kBase, 1, {{R, -2, T, 1}}},
    {S::kLight1, 2, {{L, 2, B, -3}, {L, 2, T, 1}}},
    {S::kLight1, 2, {{R, -4, B, -3}, {R, -4, T, 1}}},
    {S::kLight1, 1, {{L, 1, T, 1}}},
    {S::kLight1, 1, {{R, -3, T, 1}}},
    {S::kLight2, 2, {{L, 3, B, -3}, {L, 3, T, 1}}},
    {S::kLight2, 2, {{R, -5, B, -3}, {R, -5, T, 1}}},
    {S::kLight2, 1, {{L, 2, T, 1}}},
    {S::kLight2, 1, {{R, -4, T, 1}}},
    {S::kDark1, 2, {{L, 0, B, -1}, {L, 0, T, 1}}},
    {S::kDark1, 3, {{L, 2, B, -2}, {R, -2, B, -2}, {R, -2, T, 1}}},
    {S::kDark1, 1, {{R, -1, T, 1}}},
    {S::kDark2, 3, {{L, 1, B, -1}, {R, -1, B, -1}, {R, -1, T, 1}}},
};

// The lines of one stripe: offset k from the stripe's start and the shade drawn there; the offset
// left out shows the bar's face.
struct StripeLine {
  int k;
  CSkinProgress::Shade shade;
};
// Horizontal offsets run from 1 to 10 and vertical ones from 0 to 9; pen order does not matter,
// because the lines do not overlap within one stripe.
const StripeLine kHorizontalStripe[] = {{1, S::kDark2},  {2, S::kDark1},  {10, S::kDark1},
                                        {3, S::kBase},   {9, S::kBase},   {4, S::kLight1},
                                        {8, S::kLight1}, {5, S::kLight2}, {7, S::kLight2}};
const StripeLine kVerticalStripe[] = {{0, S::kDark2},  {1, S::kDark1},  {9, S::kDark1},
                                      {2, S::kBase},   {8, S::kBase},   {3, S::kLight1},
                                      {7, S::kLight1}, {4, S::kLight2}, {6, S::kLight2}};

POINT Resolve(const EdgePoint& p, const CRect& r) {
  // Example: {R, -2, B, -4} on the bar (0, 0, 100, 20) gives (98, 16).
  return {(p.fromRight ? r.right : r.left) + p.dx, (p.fromBottom ? r.bottom : r.top) + p.dy};
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinProgress, CProgressCtrl)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinProgress::CSkinProgress() : m_crBase(GetSysColor(COLOR_HIGHLIGHT)) {
  // The pens must exist before the first paint.
  BuildShades();
}

CSkinProgress::~CSkinProgress() {
  DeletePens();
}

void CSkinProgress::SetColor(COLORREF color) {
  m_crBase = color;
  BuildShades();
  Redraw();
}

void CSkinProgress::SetAnimated(BOOL animated) {
  m_bAnimated = animated;
  if (animated) m_nPhase = 0;
  if (GetSafeHwnd() == nullptr) return;
  if (animated) {
    Redraw();
    // The timer is started only when a window exists; the flag alone is kept otherwise.
    SetTimer(kAnimationTimer, kAnimationMs);
    return;
  }
  KillTimer(kAnimationTimer);
  Redraw();
}

void CSkinProgress::BuildShades() {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  COLORREF& light1 = m_crShades[kLight1];
  COLORREF& light2 = m_crShades[kLight2];
  COLORREF& dark1 = m_crShades[kDark1];
  m_crShades[kBase] = m_crBase;
  light1 = SkinLightenColorNoWrap(m_crBase, kShadeStep);
  light2 = SkinLightenColorNoWrap(light1, kShadeStep);
  m_crLight3 = SkinLightenColorNoWrap(light2, kShadeStep);
  dark1 = SkinDarkenColorNoWrap(m_crBase, kShadeStep);
  m_crShades[kDark2] = SkinDarkenColorNoWrap(dark1, kShadeStep);
  m_crShades[kDarkShadow] = darkShadow;
  m_crShades[kShadowBlend] = SkinBlendHalf(shadow, darkShadow);
  m_crShades[kShadow] = shadow;
  // Old pens are deleted before new ones are created, so a repeated call leaks nothing.
  DeletePens();
  for (int i = 0; i < kShadeCount; ++i) m_hPens[i] = CreatePen(PS_SOLID, 1, m_crShades[i]);
}

void CSkinProgress::DeletePens() {
  for (HPEN& pen : m_hPens) {
    if (pen != nullptr) DeleteObject(pen);
    pen = nullptr;
  }
}

void CSkinProgress::Redraw() {
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CRect CSkinProgress::BarRect(const CRect& client, bool vertical) const {
  if (m_bAnimated) return client;
  PBRANGE range{};
  SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  int span = range.iHigh - range.iLow;
  CRect bar = client;
  // An empty range has nothing to show: the bar keeps no extent.
  if (span <= 0) {
    (vertical ? bar.top : bar.right) = vertical ? client.bottom : client.left;
    return bar;
  }
  // Example: range 0..200, position 50, width 100 gives a right edge of 50 * 100 / 200 = 25.
  // Vertically, with a height of 80, the top is 80 - 20 = 60.
  double done = GetPos() - range.iLow;
  if (vertical)
    bar.top = client.bottom - static_cast<int>(done * client.Height() / span);
  else
    bar.right = static_cast<int>(done * client.Width() / span);
  return bar;
}

void CSkinProgress::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // A zero-sized client returns before any zero-sized bitmap is made.
  if (client.Width() <= 0 || client.Height() <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP surface = CreateCompatibleBitmap(dc, client.Width(), client.Height());
  HGDIOBJ oldSurface = SelectObject(mem, surface);
  // Every client pixel is painted here, so OnEraseBkgnd can skip erasing without leaving stale
  // pixels, and the single final blit avoids flicker.
  FillRect(mem, &client, GetSysColorBrush(COLOR_BTNFACE));
  bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  CRect bar = BarRect(client, vertical);
  // The face colour fills the bar first; strokes or stripes then draw over it.
  HBRUSH face = CreateSolidBrush(m_crLight3);
  FillRect(mem, &bar, face);
  DeleteObject(face);
  if (bar.Width() > 0 && bar.Height() > 0) {
    if (m_bAnimated)
      PaintStripes(mem, bar, vertical);
    else
      PaintBar(mem, bar, vertical);
  }
  BitBlt(dc, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldSurface);
  DeleteObject(surface);
  DeleteDC(mem);
}

void CSkinProgress::PaintBar(HDC dc, const CRect& bar, bool vertical) const {
  HGDIOBJ oldPen = SelectObject(dc, m_hPens[kBase]);
  // A vertical bar under 4 pixels tall cannot hold the recipe's offsets.
  if (vertical && bar.Height() < 4) {
    // Too low for the rounded recipe: a plain outlined block.
    HBRUSH fill = CreateSolidBrush(m_crBase);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    SelectObject(dc, m_hPens[kDark1]);
    Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    SelectObject(dc, oldPen);
    return;
  }
  const Stroke* begin = vertical ? std::begin(kVerticalBar) : std::begin(kHorizontalBar);
  const Stroke* end = vertical ? std::end(kVerticalBar) : std::end(kHorizontalBar);
  for (const Stroke* s = begin; s != end; ++s) {
    POINT first = Resolve(s->points[0], bar);
    // A one-point stroke is set as a single pixel, since LineTo never draws its end point.
    if (s->count == 1) {
      SetPixel(dc, first.x, first.y, m_crShades[s->shade]);
      continue;
    }
    SelectObject(dc, m_hPens[s->shade]);
    MoveToEx(dc, first.x, first.y, nullptr);
    for (int i = 1; i < s->count; ++i) {
      POINT p = Resolve(s->points[i], bar);
      LineTo(dc, p.x, p.y);
    }
  }
  SelectObject(dc, oldPen);
}

void CSkinProgress::PaintStripes(HDC dc, const CRect& bar, bool vertical) const {
  HGDIOBJ oldPen = SelectObject(dc, m_hPens[kBase]);
  int width = bar.Width(), height = bar.Height();
  if (!vertical) {
    // Two extra stripes cover the gap left by shifting the first stripe one period left and by the
    // slant. Example: width 100 with a period of 20 gives 7 stripes, the first starting at left +
    // phase - 20.
    int stripes = width / kStripePeriod + 2;
    for (int n = 0; n < stripes; ++n) {
      int x = bar.left + m_nPhase - kStripePeriod + n * kStripePeriod;
      for (const StripeLine& line : kHorizontalStripe) {
        SelectObject(dc, m_hPens[line.shade]);
        MoveToEx(dc, x + line.k, bar.top, nullptr);
        // Each line slants one pixel right for every pixel of bar height.
        LineTo(dc, x + height + line.k, bar.bottom);
      }
    }
  } else {
    int stripes = height / kStripePeriod + 2;
    for (int n = 0; n < stripes; ++n) {
      // Vertical stripes start at the bottom and step upward, so a growing phase moves them up.
      int y = bar.bottom - m_nPhase - n * kStripePeriod;
      for (const StripeLine& line : kVerticalStripe) {
        SelectObject(dc, m_hPens[line.shade]);
        MoveToEx(dc, bar.left, y + line.k, nullptr);
        LineTo(dc, bar.right + 1, y + width + 1 + line.k);
      }
    }
  }
  SelectObject(dc, oldPen);
}

void CSkinProgress::OnTimer(UINT_PTR id) {
  if (id != kAnimationTimer) return;
  // The timer is re-armed only after the redraw has painted, because RDW_UPDATENOW paints at once;
  // each interval therefore starts after the previous frame.
  KillTimer(kAnimationTimer);
  m_nPhase = (m_nPhase + 1) % kStripePeriod;
  Redraw();
  SetTimer(kAnimationTimer, kAnimationMs);
}

// Reporting the background as erased is correct, because OnPaint covers the whole client.
BOOL CSkinProgress::OnEraseBkgnd(CDC*) {
  return TRUE;
}
