/*
 * Custom-draws a trackbar through its reflected NM_CUSTOMDRAW notification. At prepaint it
 * captures the parent's pixels. For the channel item it composites that capture under what the
 * trackbar has drawn, then paints a sunken channel with a selection band and lines. For the thumb
 * item it draws a shaped, shaded thumb, and other items get the default drawing. The Palette holds
 * the thumb colour's shades with one pen each, and the setters rebuild it. DropBackground forgets
 * the capture, so the next paint reads the parent again.
 */
#include "skin/controls/SkinSlider.h"

#include <initializer_list>

#include "skin/paint/SkinBlend.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinProfile.h"

namespace {

constexpr int kShadeStep = 51;
// The number of evenly spaced lines drawn across the channel when channel lines are on.
constexpr int kChannelLines = 6;

// The first point is moved to and each later one is drawn to, so the list needs at least one
// point.
void Path(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
}

// Offset of a value along a channel of `length` pixels; the caller keeps max above min.
int Offset(int length, int value, int min, int max) {
  // Example: length 100, value 25 and range 0..200 give 12; the result truncates toward zero.
  return static_cast<int>(static_cast<double>(length) * (value - min) / (max - min));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinSlider, CSliderCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSkinSlider::Palette::Build(COLORREF thumb) {
  // Pens from the previous build are deleted before new ones are created.
  Release();
  colours[kThumb] = thumb;
  colours[kLight1] = SkinLightenColorNoWrap(thumb, kShadeStep);
  colours[kLight2] = SkinLightenColorNoWrap(colours[kLight1], kShadeStep);
  colours[kDark1] = SkinDarkenColorNoWrap(thumb, kShadeStep);
  colours[kDark2] = SkinDarkenColorNoWrap(colours[kDark1], kShadeStep);
  colours[kBlend1] = SkinBlendHalf(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
  colours[kBlend2] = SkinBlendHalf(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
  colours[kHighlight] = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int i = 0; i < kPenCount; ++i) pens[i] = CreatePen(PS_SOLID, 1, colours[i]);
}

void CSkinSlider::Palette::Release() {
  for (HPEN& pen : pens) {
    if (pen != nullptr) DeleteObject(pen);
    pen = nullptr;
  }
}

CSkinSlider::CSkinSlider()
    : m_crThumb(GetSysColor(COLOR_BTNFACE)),
      m_crChannel(GetSysColor(COLOR_WINDOW)),
      m_crSelection(GetSysColor(COLOR_HIGHLIGHT)) {
  // The pens must exist before the first custom-draw notification.
  m_Palette.Build(m_crThumb);
}

CSkinSlider::~CSkinSlider() = default;

void CSkinSlider::SetChannelColor(COLORREF color) {
  m_crChannel = color;
  // The channel colour itself is not in the palette; DrawChannel reads it on every paint.
  m_Palette.Build(m_crThumb);
}

void CSkinSlider::SetThumbColor(COLORREF color) {
  m_crThumb = color;
  m_Palette.Build(m_crThumb);
  Redraw();
}

void CSkinSlider::SetSelectionColor(COLORREF color) {
  m_crSelection = color;
  m_Palette.Build(m_crThumb);
  Redraw();
}

void CSkinSlider::DropBackground() {
  m_Background.Release();
}

void CSkinSlider::Redraw() {
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CSkinSlider::OnEraseBkgnd(CDC*) {
  // Nothing is erased here; all painting happens in the custom-draw stages.
  return FALSE;
}

void CSkinSlider::OnCustomDraw(NMHDR* header, LRESULT* result) {
  auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  // Asking for item notifications is what brings the channel and thumb stages below.
  if (cd->dwDrawStage == CDDS_PREPAINT) {
    // The trackbar fills its background right after this stage, so this is the last moment the
    // surface under the slider still holds the parent's pixels.
    m_Background.Capture(m_hWnd);
    *result = CDRF_NOTIFYITEMDRAW;
    return;
  }
  if (cd->dwDrawStage != CDDS_ITEMPREPAINT) return;
  // Tics and any other items keep the trackbar's own drawing.
  if (cd->dwItemSpec != TBCD_THUMB && cd->dwItemSpec != TBCD_CHANNEL) return;
  // SaveDC and RestoreDC undo every pen, brush and colour change the helpers make.
  int saved = SaveDC(cd->hdc);
  if (cd->dwItemSpec == TBCD_THUMB) {
    DrawThumb(cd->hdc, CRect(cd->rc), (cd->uItemState & CDIS_SELECTED) != 0);
  } else {
    // The background goes in first, so the channel is drawn on top of it.
    CompositeBackground(cd->hdc);
    DrawChannel(cd->hdc);
  }
  RestoreDC(cd->hdc, saved);
  *result = CDRF_SKIPDEFAULT;
}

// Puts the cached background under what the trackbar has drawn so far: pixels it drew in white (the
// background colour of a fresh memory context, which keys the mask) stay, everywhere else the cache
// shows.
void CSkinSlider::CompositeBackground(HDC dc) {
  CRect client;
  GetClientRect(&client);
  int w = client.Width(), h = client.Height();
  if (w <= 0 || h <= 0) return;
  // When the copy already exists from prepaint, Capture returns at once without reading the parent
  // again.
  if (!m_Background.Capture(m_hWnd)) return;
  HDC drawn = CreateCompatibleDC(dc);
  HBITMAP drawnBitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldDrawn = SelectObject(drawn, drawnBitmap);
  HDC mask = CreateCompatibleDC(dc);
  HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
  // In a monochrome-to-colour blit onto dc, mask bits of 1 take the black background colour and
  // bits of 0 take the white text colour.
  COLORREF oldBack = SetBkColor(dc, RGB(0, 0, 0));
  COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  // What the trackbar has drawn is saved before the cache overwrites dc.
  BitBlt(drawn, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  BitBlt(dc, 0, 0, w, h, m_Background.dc(), 0, 0, SRCCOPY);
  // In a colour-to-monochrome copy, pixels equal to the source's background colour (white here)
  // become 1; all others become 0.
  BitBlt(mask, 0, 0, w, h, drawn, 0, 0, SRCCOPY);
  // XOR, AND, XOR: where the mask is black, 0 ^ drawn leaves the drawn white pixels; where it is
  // white, background ^ drawn ^ drawn leaves the cache.
  BitBlt(dc, 0, 0, w, h, drawn, 0, 0, SRCINVERT);
  BitBlt(dc, 0, 0, w, h, mask, 0, 0, SRCAND);
  BitBlt(dc, 0, 0, w, h, drawn, 0, 0, SRCINVERT);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(mask, oldMask);
  DeleteObject(maskBitmap);
  DeleteDC(mask);
  SelectObject(drawn, oldDrawn);
  DeleteObject(drawnBitmap);
  DeleteDC(drawn);
}

// The channel in client coordinates. The trackbar reports it lying whatever its style, so a vertical
// slider's channel is turned upright here.
CRect CSkinSlider::ChannelRect() const {
  CRect c;
  SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&c));
  // The left/right and top/bottom pairs are swapped.
  if (GetStyle() & TBS_VERT) c = CRect(c.top, c.left, c.bottom, c.right);
  return c;
}

void CSkinSlider::DrawChannel(HDC dc) {
  const CRect reported = ChannelRect();
  CRect c = reported;
  // The orientation comes from the channel's shape, not from the style.
  bool vertical = c.Width() < c.Height();
  COLORREF fill = IsWindowEnabled() ? m_crChannel : GetSysColor(COLOR_BTNFACE);
  const COLORREF* colours = m_Palette.colours;
  const HPEN* pens = m_Palette.pens;
  // A range of 0..0 keeps the reported rectangle; otherwise a horizontal channel shrinks by 2 at
  // top and bottom, e.g. (10,8,110,14) becomes (10,10,110,12), and a vertical one shrinks by 1 per
  // side and extends 1 further down.
  if (GetRangeMin() != 0 || GetRangeMax() != 0) {
    c.DeflateRect(0, 1);
    if (vertical)
      c = CRect(c.left + 1, c.top, c.right - 1, c.bottom + 1);
    else
      c.DeflateRect(0, 1);
  }
  // The fill colour goes on the top and left edges and the blend colour on the bottom and right.
  CDC::FromHandle(dc)->Draw3dRect(&c, fill, colours[Palette::kBlend1]);
  SelectObject(dc, pens[Palette::kBlend1]);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The rounded body is drawn only when the channel is longer than 3 pixels along its axis.
  if ((vertical ? c.Height() : c.Width()) > 3) RoundRect(dc, c.left, c.top, c.right, c.bottom, 2, 2);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);

  // The rectangle is widened by one pixel left, right and above for the outer bevel lines.
  c = CRect(c.left - 1, c.top - 1, c.right + 1, c.bottom);
  const int l = c.left, t = c.top, r = c.right, b = c.bottom;
  Path(dc, pens[Palette::kBlend2], {{l, b - 2}, {l, t + 2}, {l + 2, t}, {r - 2, t}});
  Path(dc, pens[Palette::kHighlight],
       {{l + 1, b - 1}, {l + 2, b}, {r - 2, b}, {r - 2, b - 1}, {r - 1, b - 1}, {r - 1, t + 2}, {r - 3, t}});
  // The selection is measured on the reported rectangle, so values map onto the trackbar's own
  // channel length.
  DrawSelection(dc, reported, vertical);
  DrawChannelLines(dc, c, vertical);
}

void CSkinSlider::DrawSelection(HDC dc, const CRect& channel, bool vertical) {
  int start = static_cast<int>(SendMessage(TBM_GETSELSTART));
  int end = static_cast<int>(SendMessage(TBM_GETSELEND));
  int min = GetRangeMin(), max = GetRangeMax();
  // An empty range has no place for a selection.
  if (start >= end || max <= min) return;
  CRect band = channel;
  if (vertical) {
    int length = channel.Height();
    // A vertical selection runs downward from the channel's top.
    band.top = channel.top + Offset(length, start, min, max);
    band.bottom = channel.top + Offset(length, end, min, max);
    band = CRect(band.left + 2, band.top + 2, band.right - 2, band.bottom - 1);
  } else {
    int length = channel.Width();
    band.left = channel.left + Offset(length, start, min, max);
    band.right = channel.left + Offset(length, end, min, max);
    band = CRect(band.left + 1, band.top + 2, band.right - 1, band.bottom - 2);
  }
  if (band.IsRectEmpty()) return;
  HBRUSH brush = CreateSolidBrush(m_crSelection);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void CSkinSlider::DrawChannelLines(HDC dc, const CRect& c, bool vertical) {
  HPEN highlight = m_Palette.pens[Palette::kHighlight];
  if (!m_bNoChannelLines) {
    // Lines always run across the height. Example: a height of 14 gives a gap of 2 and lines at
    // top + 2 through top + 12.
    int gap = c.Height() / (kChannelLines + 1);
    for (int k = 1; k <= kChannelLines; ++k)
      Path(dc, highlight, {{c.left, c.top + k * gap}, {c.right, c.top + k * gap}});
    return;
  }
  // With channel lines turned off, quarter marks are drawn only when the skin profile asks for
  // them.
  if (!GetSkinProfile().sliderQuarterMarks) return;
  int quarter = (vertical ? c.Height() : c.Width()) / 4;
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  for (int n = 1; n <= 3; ++n) {
    int at = (vertical ? c.top : c.left) + n * quarter;
    // A mark is a highlight line with a black line beside it when a quarter is at least 3 pixels;
    // otherwise the highlight is drawn alone. Example: a width of 100 puts marks at left + 25, 50
    // and 75.
    for (int shift = 0; shift < (quarter >= 3 ? 2 : 1); ++shift) {
      HPEN pen = shift == 0 ? highlight : black;
      if (vertical)
        Path(dc, pen, {{c.left + 1, at + shift}, {c.right - 1, at + shift}});
      else
        Path(dc, pen, {{at + shift, c.top + 1}, {at + shift, c.bottom - 1}});
    }
  }
  // The highlight pen is selected back in so that the black pen is not selected when it is
  // deleted.
  SelectObject(dc, highlight);
  DeleteObject(black);
}

void CSkinSlider::DrawThumb(HDC dc, const CRect& thumb, bool pressed) {
  if (thumb.IsRectEmpty()) return;
  // A pressed thumb is drawn one shade darker for this paint only.
  Palette pressedPalette;
  // The darker palette is built only for a pressed thumb; otherwise the member palette is used.
  if (pressed) pressedPalette.Build(SkinDarkenColorNoWrap(m_crThumb, kShadeStep));
  const Palette& p = pressed ? pressedPalette : m_Palette;
  HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
  HBRUSH brush = CreateSolidBrush(p.colours[Palette::kThumb]);
  HGDIOBJ oldPen = SelectObject(dc, frame);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // A thumb taller than it is wide is drawn upright; any other shape is drawn lying.
  bool upright = thumb.Width() < thumb.Height();
  CRect grip = upright ? DrawUprightThumb(dc, thumb, p, frame) : DrawLyingThumb(dc, thumb, p, frame);
  int breadth = upright ? thumb.Width() : thumb.Height();
  // The grip is drawn only on an enabled thumb more than 5 pixels across.
  if (IsWindowEnabled() && breadth > 5) DrawGrip(dc, grip, p, upright, breadth);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(frame);
}

CRect CSkinSlider::DrawBoxThumb(HDC dc, const CRect& rc, const Palette& p) const {
  // The frame pen and thumb brush selected by DrawThumb draw this outline and fill.
  RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, 2, 2);
  CRect in = rc;
  in.DeflateRect(1, 1);
  CDC::FromHandle(dc)->Draw3dRect(&in, p.colours[Palette::kLight1], p.colours[Palette::kDark1]);
  // The four corner pixels soften the bevel; the rectangle inside the bevel is returned as the
  // grip area.
  SetPixel(dc, in.left, in.top, p.colours[Palette::kLight2]);
  SetPixel(dc, in.right - 1, in.top, p.colours[Palette::kThumb]);
  SetPixel(dc, in.right - 1, in.bottom - 1, p.colours[Palette::kDark2]);
  SetPixel(dc, in.left, in.bottom - 1, p.colours[Palette::kThumb]);
  return in;
}

CRect CSkinSlider::DrawUprightThumb(HDC dc, const CRect& rc, const Palette& p, HPEN frame) const {
  // With TBS_BOTH the thumb is a plain box, whichever side flags are set.
  if (GetStyle() & TBS_BOTH) return DrawBoxThumb(dc, rc, p);
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // h2, half the width, sets how far the slanted edges reach.
  const int w = rc.Width(), h2 = w / 2;
  const HPEN* pens = p.pens;
  COLORREF frameColour = GetSysColor(COLOR_WINDOWFRAME);
  if (GetStyle() & TBS_TOP) {
    // With TBS_TOP the slanted edges meet at the top; the outline ends where it started, so the
    // shape is closed for the fill.
    Path(dc, frame,
         {{l, t + h2 - 1},
          {l, b - 2},
          {l + 1, b - 1},
          {r - 2, b - 1},
          {r - 1, b - 2},
          {r - 1, t + h2 - 1},
          {r - h2, t},
          {l + h2 - 1, t},
          {l, t + h2 - 1}});
    // The fill spreads from the seed with the thumb brush until it meets the frame colour.
    // Example: width 11 gives h2 = 5 and a seed at (l + 5, t + 5).
    FloodFill(dc, l + h2, t + h2, frameColour);
    if (w > 5) {
      Path(dc, pens[Palette::kLight1], {{l + 1, t + h2}, {l + 1, b - 2}});
      Path(dc, pens[Palette::kLight1], {{r - h2, t + 1}, {r - h2 - 2, t + 1}});
      Path(dc, pens[Palette::kLight2], {{l + 1, t + h2 - 1}, {l + h2, t}});
      Path(dc, pens[Palette::kDark1], {{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + h2 - 1}, {r - h2, t + 1}});
    }
    return CRect(l + 1, t + 2, r - 1, b);
  }
  // Without TBS_TOP the slanted edges sit at the bottom.
  Path(dc, frame,
       {{l, t + 1},
        {l, b - h2},
        {l + h2 - 1, b - 1},
        {r - h2, b - 1},
        {r - 1, b - h2},
        {r - 1, t + 1},
        {r - 2, t},
        {l, t}});
  FloodFill(dc, l + h2, t + h2, frameColour);
  if (w > 5) {
    SetPixel(dc, l + 1, t + 1, p.colours[Palette::kLight2]);
    Path(dc, pens[Palette::kLight1], {{l + 1, t + 2}, {l + 1, b - h2 + 1}});
    Path(dc, pens[Palette::kLight1], {{l + 2, t + 1}, {r - 2, t + 1}});
    Path(dc, pens[Palette::kDark1], {{l + 2, b - h2 + 1}, {l + h2 - 1, b - 2}, {r - h2, b - 2}});
    Path(dc, pens[Palette::kDark1], {{r - 2, b - h2 - 1}, {r - 2, t + 1}});
    Path(dc, pens[Palette::kDark2], {{r - h2, b - 2}, {r - 1, b - h2 - 1}});
  }
  return CRect(l + 1, t, r - 1, b - 2);
}

CRect CSkinSlider::DrawLyingThumb(HDC dc, const CRect& rc, const Palette& p, HPEN frame) const {
  // Lying thumbs follow the same rules, turned on their side: h2 is half the height.
  if (GetStyle() & TBS_BOTH) return DrawBoxThumb(dc, rc, p);
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  const int h2 = rc.Height() / 2;
  const HPEN* pens = p.pens;
  COLORREF frameColour = GetSysColor(COLOR_WINDOWFRAME);
  // With TBS_TOP the slanted edges are on the left.
  if (GetStyle() & TBS_TOP) {
    Path(dc, frame,
         {{l + h2 - 1, t},
          {l, t + h2 - 1},
          {l, b - h2},
          {l + h2 - 1, b - 1},
          {r - 2, b - 1},
          {r - 1, b - 2},
          {r - 1, t + 1},
          {r - 2, t},
          {l + h2 - 2, t}});
    FloodFill(dc, l + h2, t + h2, frameColour);
    Path(dc, pens[Palette::kLight2], {{l + 1, t + h2 - 1}, {l + h2, t}});
    Path(dc, pens[Palette::kLight1], {{l + 1, t + h2 + 1}, {l + 1, t + h2 - 1}});
    Path(dc, pens[Palette::kLight1], {{l + h2, t + 1}, {r - 2, t + 1}});
    Path(dc, pens[Palette::kDark1],
         {{l + 2, b - h2 + 1}, {l + h2 - 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
    return CRect(l + 2, t + 1, r, b);
  }
  // Without TBS_TOP the slanted edges are on the right.
  Path(dc, frame,
       {{l, t + 1},
        {l, b - 2},
        {l + 1, b - 1},
        {r - h2, b - 1},
        {r - 1, b - h2},
        {r - 1, t + h2 - 1},
        {r - h2, t},
        {l, t}});
  FloodFill(dc, l + h2, t + h2, frameColour);
  Path(dc, pens[Palette::kLight1], {{l + 1, b - 2}, {l + 1, t + 1}, {r - h2 + 1, t + 1}});
  SetPixel(dc, l + 1, t + 1, p.colours[Palette::kLight2]);
  Path(dc, pens[Palette::kDark1], {{l + 2, b - 2}, {r - h2, b - 2}});
  Path(dc, pens[Palette::kDark1], {{r - 2, t + h2}, {r - 2, t + h2 - 1}, {r - h2, t + 1}});
  Path(dc, pens[Palette::kDark2], {{r - h2, b - 2}, {r - 1, b - h2 - 1}});
  return CRect(l, t + 1, r - 1, b);
}

// Ridges across the thumb: light and dark lines in turn, each light one topped by a brighter dot.
void CSkinSlider::DrawGrip(HDC dc, const CRect& rc, const Palette& p, bool upright, int breadth) const {
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // Offsets of the ridges from the grip area's left or top edge; light and dark alternate.
  const int lights[] = {1, 3, 5, 7};
  const int darks[] = {2, 4, 6};
  // A breadth above 9 gives four light and three dark ridges, otherwise two of each. Example: a
  // breadth of 8 draws light ridges at 1 and 3 and dark ones at 2 and 4.
  int count = breadth > 9 ? 4 : 2;
  for (int i = 0; i < count; ++i) {
    int k = lights[i];
    if (upright) {
      Path(dc, p.pens[Palette::kLight1], {{l + k, t + 5}, {l + k, b - 5}});
      SetPixel(dc, l + k, t + 4, p.colours[Palette::kLight2]);
    } else {
      Path(dc, p.pens[Palette::kLight1], {{l + 5, t + k}, {r - 5, t + k}});
      SetPixel(dc, l + 4, t + k, p.colours[Palette::kLight2]);
    }
  }
  for (int i = 0; i < (breadth > 9 ? 3 : 2); ++i) {
    int k = darks[i];
    if (upright)
      Path(dc, p.pens[Palette::kDark2], {{l + k, t + 5}, {l + k, b - 4}});
    else
      Path(dc, p.pens[Palette::kDark2], {{l + 5, t + k}, {r - 4, t + k}});
  }
}
