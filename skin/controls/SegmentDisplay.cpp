/*
 * Draws the control's text as seven-segment figures made of GDI pen strokes, painted off screen
 * over the background brush. Each character maps through kGlyphs to a mask of lit segments, or to
 * a point or colon figure. OnPaint walks the text from left to right, advancing x by spacings
 * derived from the segment length L and thickness T, and draws a dimmed full figure under each
 * character before its lit segments. The setters store a colour or text and repaint through
 * SetText. The background brush is shared with CtlColor and is rebuilt whenever the background
 * colour changes.
 */
#include "skin/controls/SegmentDisplay.h"

#include <algorithm>

#include "skin/paint/OffscreenDC.h"

namespace {

struct Glyph {
  char ch;
  int code;
};

// Characters missing from this table get code 0 from GlyphCode: they draw no lit segments but
// still take up a figure's width.
const Glyph kGlyphs[] = {{'0', 252},
                         {'1', 96},
                         {'2', 218},
                         {'3', 242},
                         {'4', 102},
                         {'5', 182},
                         {'6', 190},
                         {'7', 224},
                         {'8', 254},
                         {'9', 246},
                         {'-', 2},
                         {'.', CSegmentDisplay::kPoint},
                         {':', CSegmentDisplay::kColon}};

// A colour of -1, which is all bits set, stands for the system colour at the given index.
COLORREF OrSystem(COLORREF color, int index) {
  return color == static_cast<COLORREF>(-1) ? GetSysColor(index) : color;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSegmentDisplay, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSegmentDisplay::CSegmentDisplay() : m_hBackBrush(CreateSolidBrush(m_crBack)) {}

CSegmentDisplay::~CSegmentDisplay() {
  // The brush is the one CtlColor hands out, so it lives exactly as long as the control object.
  if (m_hBackBrush != nullptr) DeleteObject(m_hBackBrush);
}

int CSegmentDisplay::GlyphCode(char ch) {
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return g.code;
  return 0;
}

void CSegmentDisplay::SetText(LPCSTR text) {
  m_strText = text != nullptr ? text : "";
  // The repaint does not erase, because OnPaint fills the whole client area itself. Before the
  // window exists, only the text is stored.
  if (GetSafeHwnd() != nullptr) InvalidateRect(nullptr, FALSE);
}

void CSegmentDisplay::SetBkColor(COLORREF color) {
  m_crBack = OrSystem(color, COLOR_BTNFACE);
  // The old brush is deleted only after a new colour has been chosen, and it is replaced at once,
  // so CtlColor never returns a deleted handle.
  if (m_hBackBrush != nullptr) DeleteObject(m_hBackBrush);
  m_hBackBrush = CreateSolidBrush(m_crBack);
  Refresh();
}

void CSegmentDisplay::SetSegmentColor(COLORREF color) {
  m_crSegment = OrSystem(color, COLOR_BTNTEXT);
  Refresh();
}

void CSegmentDisplay::SetGhostColor(COLORREF color) {
  // A custom ghost colour overrides the derived one, in which each channel is a third of the
  // segment colour.
  m_bCustomGhost = 1;
  m_crGhost = color;
  Refresh();
}

CSegmentDisplay& CSegmentDisplay::ShowGhostSegments(BOOL show) {
  // No repaint happens here. The returned reference lets a Refresh or another call follow on the
  // same line.
  m_bShowGhost = show ? 1 : 0;
  return *this;
}

void CSegmentDisplay::ShowTime(LPCSTR format) {
  m_strText = CTime::GetCurrentTime().Format(format != nullptr ? format : "");
  Refresh();
}

void CSegmentDisplay::Refresh() {
  if (GetSafeHwnd() == nullptr) return;
  // The copy keeps the pointer passed to SetText apart from the string that SetText assigns to.
  CString text = m_strText;
  SetText(text);
}

HBRUSH CSegmentDisplay::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(m_crSegment);
  dc->SetBkColor(m_crBack);
  return m_hBackBrush;
}

// Sizes come from the height at the first paint and stay, whatever the control's later size.
void CSegmentDisplay::ComputeMetrics() {
  int height = m_rcClient.Height();
  // For example, a 100-pixel-tall control gets T = 6 and L = 35. The max calls keep both at least
  // 1 on tiny controls.
  m_nSegThickness = std::max(1, static_cast<int>(height * 0.06));
  m_nSegLength = std::max(1, static_cast<int>(height * 0.35));
  m_nPenWidth = m_nSegThickness;
  m_bMetricsSet = 1;
}

void CSegmentDisplay::OnPaint() {
  CPaintDC paint(this);
  GetClientRect(&m_rcClient);
  CRect area(paint.m_ps.rcPaint);
  COffscreenDC dc(&paint, &area, true);
  FillRect(dc, &m_rcClient, m_hBackBrush);
  if (!m_bMetricsSet) ComputeMetrics();
  const int L = m_nSegLength, T = m_nSegThickness;
  int x = 0;
  for (int i = 0; i < m_strText.GetLength(); ++i) {
    char ch = m_strText[i];
    if (i > 0) {
      // A colon sits L + T after the figure before it, and a figure after a colon sits L + 1 after
      // the colon. Other figures are L + 4T apart, which is 59 pixels when L = 35 and T = 6.
      if (ch == ':')
        x += L + T;
      else if (m_strText[i - 1] == ':')
        x += L + 1;
      else
        x += L + 4 * T;
    }
    // The dimmed eight goes under every character except ':', so its lit segments are drawn over
    // it.
    if (m_bShowGhost && ch != ':') DrawGlyph(&dc, kGhost, x);
    DrawGlyph(&dc, GlyphCode(ch), x);
  }
}

void CSegmentDisplay::DrawGlyph(CDC* dc, int code, int x) {
  if (code == 0) return;
  COLORREF colour = m_crSegment;
  // The derived ghost colour divides each channel by 3: the default green (0, 255, 0) becomes (0,
  // 85, 0).
  if (code == kGhost)
    colour = m_bCustomGhost
                 ? m_crGhost
                 : RGB(GetRValue(m_crSegment) / 3, GetGValue(m_crSegment) / 3, GetBValue(m_crSegment) / 3);
  // Each figure creates its own pen and deletes it after restoring the old pen, so no pen outlives
  // the call.
  HPEN pen = CreatePen(PS_SOLID, m_nPenWidth, colour);
  HGDIOBJ old = SelectObject(*dc, pen);
  const int L = m_nSegLength, T = m_nSegThickness;
  auto line = [&](int x0, int y0, int x1, int y1) {
    MoveToEx(*dc, x0, y0, nullptr);
    LineTo(*dc, x1, y1);
  };
  if (code == kPoint) {
    // The point is one short stroke on the bottom segment's row, which is y = 2L + 4T.
    line(x + 2 * T, 2 * L + 4 * T, x + L / 2, 2 * L + 4 * T);
  } else if (code == kColon) {
    line(x + 4 * T, L, x + L / 2 + 2 * T, L);
    line(x + 4 * T, 2 * L + T, x + L / 2 + 2 * T, 2 * L + T);
  } else {
    struct Segment {
      int bit;
      int x0, y0, x1, y1;
    };
    const Segment segments[] = {
        {kTop, x + 2 * T, T, x + L, T},
        {kUpperRight, x + L + T, 2 * T, x + L + T, L + 2 * T},
        {kLowerRight, x + L + T, L + 4 * T, x + L + T, 2 * L + 3 * T},
        {kBottom, x + 2 * T, 2 * L + 4 * T, x + L, 2 * L + 4 * T},
        {kLowerLeft, x + T, L + 4 * T, x + T, 2 * L + 3 * T},
        {kUpperLeft, x + T, 2 * T, x + T, L + 2 * T},
        {kMiddle, x + 2 * T, L + 3 * T, x + L, L + 3 * T},
    };
    for (const Segment& s : segments)
      if (code == kGhost || (code & s.bit)) line(s.x0, s.y0, s.x1, s.y1);
  }
  SelectObject(*dc, old);
  DeleteObject(pen);
}
