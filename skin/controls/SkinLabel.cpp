/*
 * Paints a static control itself and keeps its look in state that chainable setters change.
 * OnPaint draws into a memory bitmap the size of the client area unless the back is transparent.
 * PaintBackground then picks a single fill, and PaintText draws the caption over it. The flash
 * timer only toggles m_bFlashPhase and repaints; both painters read that phase together with
 * m_nFlashKind and m_bFlashTimer, so StartFlash sets all three together. Font setters edit m_lf
 * and rebuild m_hFont, which the destructor deletes along with both brushes and the background
 * bitmap.
 */
#include "skin/controls/SkinLabel.h"

#include <cstring>

#include "skin/controls/SkinLinkTarget.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"

namespace {

// Invalidates, erases and repaints at once, instead of waiting for the next WM_PAINT to come
// through the queue.
constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Vertical offset in pixels of the raised text's main copy; the edge copies in PaintText are
// placed relative to it.
constexpr int kRaisedTextDrop = 6;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The raised text's shades while a flash runs.
constexpr COLORREF kRaisedDimFace = RGB(0xC4, 0xC4, 0xC4);
constexpr COLORREF kRaisedDimEdge = RGB(0x44, 0x44, 0x44);
constexpr COLORREF kRaisedLitEdge = RGB(0xFF, 0xFF, 0x05);

// Zero or negative for an empty or inverted rectangle; OnPaint stops early in either case.
int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// r is taken by value, so the offset moves only this copy of the text and the caller's rectangle
// stays where it was.
void DrawTextAt(HDC dc, const CString& text, RECT r, int dx, int dy, UINT format) {
  OffsetRect(&r, dx, dy);
  DrawText(dc, text, text.GetLength(), &r, format);
}

// The channel of a at step i of n towards b.
BYTE Blend(BYTE a, BYTE b, int i, int n) {
  // Integer linear interpolation: i = 0 gives a and i = n gives b. Example a = 0, b = 255, i = 1,
  // n = 4: 0 + 255 * 1 / 4 = 63. The difference is signed, so a falling channel works too: a =
  // 200, b = 100, i = 1, n = 2 gives 150.
  return static_cast<BYTE>(a + (static_cast<int>(b) - static_cast<int>(a)) * i / n);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinLabel, CStatic)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_SYSCOLORCHANGE()
ON_WM_CREATE()
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CSkinLabel::CSkinLabel()
    : m_crFill(GetSysColor(COLOR_BTNFACE)),
      m_crText(GetSysColor(COLOR_WINDOWTEXT)),
      m_hFaceBrush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {
  ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof m_lf, &m_lf);
  // m_lf starts as a copy of the stock GUI font, so every font setter edits that font rather than
  // a zeroed LOGFONT.
  m_hFont = CreateFontIndirect(&m_lf);
}

CSkinLabel::~CSkinLabel() {
  // Releases each GDI object the label made; m_hFillBrush stays null until SetFillColor runs,
  // hence the checks.
  FreeBackgroundBitmap();
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  if (m_hFaceBrush != nullptr) DeleteObject(m_hFaceBrush);
  if (m_hFillBrush != nullptr) DeleteObject(m_hFillBrush);
}

void CSkinLabel::RebuildFont() {
  // The old handle is deleted before the new one is made from the whole of m_lf, so all earlier
  // changes (weight, italic, angle) carry into the new font.
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  m_hFont = CreateFontIndirect(&m_lf);
}

// The label's own font, in which it draws its text (a static tells the font it draws with).
LRESULT CSkinLabel::OnGetFont(WPARAM, LPARAM) {
  // Before a font exists, or when CreateFontIndirect failed, the static's default handling
  // answers.
  if (m_hFont == nullptr) return Default();
  return reinterpret_cast<LRESULT>(m_hFont);
}

void CSkinLabel::Redraw() {
  // Does nothing before the window exists, so setters may run on an uncreated label and their
  // changes show at its first paint.
  if (GetSafeHwnd() != nullptr) RedrawWindow(m_hWnd, nullptr, nullptr, kRedrawFlags);
}

CSkinLabel& CSkinLabel::SetFillColor(COLORREF colour) {
  if (m_hFillBrush != nullptr) DeleteObject(m_hFillBrush);
  // The brush is what the plain fill paints with; m_crFill feeds gradients, the flash swap and the
  // text flash. The colour appears at the label's next paint.
  m_hFillBrush = CreateSolidBrush(colour);
  m_crFill = colour;
  return *this;
}

CSkinLabel& CSkinLabel::SetForeColor(COLORREF colour) {
  m_crText = colour;
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetCaption(const CString& text) {
  // Without a window there is nowhere to store the text, so the call does nothing then.
  if (GetSafeHwnd() != nullptr) SetWindowText(text);
  return *this;
}

CSkinLabel& CSkinLabel::SetBold(BOOL bold) {
  m_lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetFaceName(const CString& face) {
  // At most 31 bytes, never ending inside a character.
  const char* p = face;
  size_t n = 0;
  while (p[n] != '\0') {
    // MbCharLength gives the byte length of the character at p + n, so a double-byte character is
    // taken whole or not at all. Example: with 30 bytes kept and a two-byte character next, next =
    // 32 exceeds 31 and the copy stops at 30 bytes.
    const size_t next = n + static_cast<size_t>(MbCharLength(p + n));
    if (next > sizeof m_lf.lfFaceName - 1) break;
    n = next;
  }
  // n never exceeds 31, so the terminator written at lfFaceName[n] stays inside the array.
  std::memcpy(m_lf.lfFaceName, p, n);
  m_lf.lfFaceName[n] = '\0';
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetUnderline(BOOL underline) {
  m_lf.lfUnderline = underline ? 1 : 0;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetItalic(BOOL italic) {
  m_lf.lfItalic = italic ? 1 : 0;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetCharHeight(int height) {
  // A negative lfHeight asks GDI to match the character height without internal leading, so height
  // is the glyph size in logical units.
  m_lf.lfHeight = -height;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetSunkenEdge(BOOL sunken) {
  if (GetSafeHwnd() == nullptr) return *this;
  const DWORD ex = GetExStyle();
  // The static edge is an extended style, which ModifyStyle does not reach, so GWL_EXSTYLE is
  // rewritten directly.
  SetWindowLongA(m_hWnd, GWL_EXSTYLE,
                 static_cast<LONG>(sunken ? ex | WS_EX_STATICEDGE : ex & ~WS_EX_STATICEDGE));
  // SWP_FRAMECHANGED makes Windows recompute and repaint the non-client edge; position, size and Z
  // order are left alone.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return *this;
}

CSkinLabel& CSkinLabel::SetFrame(BOOL frame) {
  if (GetSafeHwnd() == nullptr) return *this;
  // Passing SWP_FRAMECHANGED makes ModifyStyle call SetWindowPos, so the border appears or
  // disappears at once.
  ModifyStyle(frame ? 0 : WS_BORDER, frame ? WS_BORDER : 0, SWP_FRAMECHANGED);
  return *this;
}

CSkinLabel& CSkinLabel::SetTransparentBack(BOOL transparent) {
  // A transparent label skips the memory bitmap and the background, so its text lands directly on
  // whatever the parent painted.
  m_bTransparent = transparent;
  if (GetSafeHwnd() != nullptr) {
    Invalidate();
    UpdateWindow();
  }
  return *this;
}

void CSkinLabel::StopFlashTimer() {
  // Returns at once when no flash timer runs, so StartFlash can call it before every start.
  if (!m_bFlashTimer) return;
  // Without a window no timer was set, yet the flag still has to clear.
  if (GetSafeHwnd() != nullptr) KillTimer(kFlashTimer);
  m_bFlashTimer = FALSE;
}

CSkinLabel& CSkinLabel::StartTextFlash(BOOL start) {
  return StartFlash(start, kFlashText, kTextFlashMs);
}

CSkinLabel& CSkinLabel::StartBackFlash(BOOL start) {
  return StartFlash(start, kFlashBack, kBackFlashMs);
}

CSkinLabel& CSkinLabel::StartFlash(BOOL start, int kind, UINT periodMs) {
  // Any running flash of either kind stops first, so a text flash and a back flash never run
  // together.
  StopFlashTimer();
  if (!start) {
    // A flash stopped in its hidden phase must not leave the text hidden.
    m_nFlashKind = kFlashNone;
    Redraw();
    return *this;
  }
  // Each flash begins in its off phase; the first tick turns it on.
  m_bFlashPhase = FALSE;
  m_bFlashTimer = TRUE;
  // The period depends on the kind: 750 ms for text and 500 ms for the back.
  if (GetSafeHwnd() != nullptr) SetTimer(kFlashTimer, periodMs);
  // Setting the kind after SetTimer is fine: WM_TIMER comes through the message queue, so no tick
  // runs before this returns.
  m_nFlashKind = kind;
  return *this;
}

CSkinLabel& CSkinLabel::SetHyperlink(BOOL notify, BOOL openLink) {
  m_bNotify = notify;
  m_bOpenLink = openLink;
  // Without SS_NOTIFY a static control answers hit tests with HTTRANSPARENT, so OnLButtonDown and
  // OnSetCursor would not run.
  if (GetSafeHwnd() != nullptr) ModifyStyle(notify ? 0 : SS_NOTIFY, notify ? SS_NOTIFY : 0);
  return *this;
}

CSkinLabel& CSkinLabel::SetHyperlinkCursor(HCURSOR cursor) {
  // A null cursor hands the choice back to the static's own handling in OnSetCursor.
  m_hCursor = cursor;
  return *this;
}

CSkinLabel& CSkinLabel::SetTextHighlight(BOOL on, int direction) {
  m_bHighlight = on;
  // A non-zero direction shifts the highlight copy by +1 pixel on both axes, and zero shifts it by
  // -1 (see PaintText).
  m_nHighlightDirection = direction;
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetTextAngle(int degrees, BOOL rotated) {
  // LOGFONT angles are in tenths of a degree, so 90 degrees becomes 900. Escapement and
  // orientation are kept equal so each character turns with the line.
  m_lf.lfEscapement = degrees * 10;
  m_lf.lfOrientation = degrees * 10;
  m_bRotated = rotated;
  RebuildFont();
  Redraw();
  return *this;
}

CSkinLabel& CSkinLabel::SetGradientFill(BOOL on, COLORREF second) {
  m_bGradientFill = on;
  // The mask keeps only the low 24 bits, the red, green and blue bytes, and drops any flag byte
  // above them.
  m_crGradientEnd = second & 0xFFFFFF;
  Redraw();
  return *this;
}

BOOL CSkinLabel::LoadBackgroundBitmap(UINT id) {
  // Each loader reports whether m_background took a bitmap; BackgroundChanged turns that into the
  // BOOL result and repaints.
  return BackgroundChanged(m_background.LoadResource(id));
}

BOOL CSkinLabel::LoadBackgroundFile(LPCSTR path) {
  return BackgroundChanged(m_background.LoadFile(path));
}

BOOL CSkinLabel::SetBackgroundBitmap(HBITMAP bitmap) {
  return BackgroundChanged(m_background.Take(bitmap));
}

void CSkinLabel::FreeBackgroundBitmap() {
  m_background.Free();
}

// A new background shows at once; a refused one changes nothing on screen.
BOOL CSkinLabel::BackgroundChanged(bool taken) {
  if (taken && GetSafeHwnd() != nullptr) Invalidate();
  return taken ? TRUE : FALSE;
}

bool CSkinLabel::BackFlashSwapped() const {
  // True only in the on phase of a running back flash; the text and fill colours then trade places
  // in both painters.
  return m_nFlashKind == kFlashBack && m_bFlashTimer && m_bFlashPhase;
}

void CSkinLabel::OnPaint() {
  CPaintDC paint(this);
  RECT r{};
  GetClientRect(&r);
  // A zero-size client rectangle would make a zero-size bitmap, so painting stops before any GDI
  // object is created.
  if (Width(r) <= 0 || Height(r) <= 0) return;

  HDC target = paint.m_hDC;
  HDC dc = target;
  HDC memory = nullptr;
  HBITMAP canvas = nullptr;
  HGDIOBJ oldCanvas = nullptr;
  // Opaque labels draw into an off-screen bitmap of the client size and copy it in one BitBlt, so
  // background and text appear together without flicker. Transparent ones draw straight onto the
  // screen so the parent's pixels show through.
  if (!m_bTransparent) {
    memory = CreateCompatibleDC(target);
    canvas = CreateCompatibleBitmap(target, Width(r), Height(r));
    oldCanvas = SelectObject(memory, canvas);
    dc = memory;
  }
  const COLORREF oldText = SetTextColor(dc, m_crText);
  // The previous font and text colour are kept and restored before the memory bitmap is copied and
  // the DC released.
  HGDIOBJ oldFont = SelectObject(dc, m_hFont);
  if (!m_bTransparent) PaintBackground(dc, r);
  // TRANSPARENT mode keeps DrawText from filling each character cell over the fill or gradient
  // already painted.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  PaintText(dc, r);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);

  if (memory != nullptr) {
    BitBlt(target, 0, 0, Width(r), Height(r), memory, 0, 0, SRCCOPY);
    // The canvas is selected out before deletion, because GDI does not delete a bitmap that is
    // still selected into a DC.
    SelectObject(memory, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(memory);
  }
}

void CSkinLabel::PaintBackgroundInto(HDC dc) {
  RECT r{};
  GetClientRect(&r);
  // Paints at the client origin, so dc must use the label's client coordinates; a transparent
  // label adds nothing.
  if (!m_bTransparent && Width(r) > 0 && Height(r) > 0) PaintBackground(dc, r);
}

void CSkinLabel::PaintBackground(HDC dc, const RECT& r) {
  // The checks run in this order: bitmap, gradient style 7 and above, raised bar for styles 1 to
  // 6, two-colour gradient, swapped flash colour, then the plain brush.
  const bool swapped = BackFlashSwapped();
  const COLORREF fill = swapped ? m_crText : m_crFill;
  const int style = m_nGradientStyle;
  if (m_background.handle() != nullptr) {
    PaintBitmap(dc, r);
    // Over a bitmap only styles above 16 add a gradient; styles up to 16 show the bitmap alone.
    if (style > 16) PaintGradient(dc, r, fill);
    return;
  }
  // Example: style 3 gives the raised frame in the fill colour, style 9 a gradient, and style 0
  // with SetGradientFill on gives the left-to-right blend.
  if (style >= 7) {
    PaintGradient(dc, r, fill);
  } else if (style >= 1) {
    SkinDrawRaisedFrame(dc, fill, r.left, r.top, r.right, r.bottom, kSkinRaisedStepNarrow);
  } else if (m_bGradientFill) {
    PaintTwoColourGradient(dc, r, fill);
  } else if (swapped) {
    // The swapped fill uses the text colour, which has no brush kept for it, so a temporary one is
    // made and deleted.
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  } else {
    // The face brush stands in until SetFillColor makes a fill brush, and it follows the system
    // button-face colour.
    FillRect(dc, &r, m_hFillBrush != nullptr ? m_hFillBrush : m_hFaceBrush);
  }
}

void CSkinLabel::PaintBitmap(HDC dc, const RECT& r) {
  // An empty bitmap would make the tile counts below divide by zero, so nothing is drawn.
  if (m_background.width() <= 0 || m_background.height() <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, m_background.handle());
  // A single copy suffices only when the bitmap is larger than the client area in both directions;
  // otherwise tiles cover it. Example: a 100x40 client and a 64x32 bitmap give 100 / 64 + 1 = 2
  // across and 40 / 32 + 1 = 2 down, so four copies, with the excess clipped at the bitmap's edge.
  if (Width(r) < m_background.width() && Height(r) < m_background.height()) {
    BitBlt(dc, 0, 0, Width(r), Height(r), source, 0, 0, SRCCOPY);
  } else {
    const int across = Width(r) / m_background.width() + 1;
    const int down = Height(r) / m_background.height() + 1;
    for (int row = 0; row < down; ++row) {
      for (int column = 0; column < across; ++column) {
        BitBlt(dc, column * m_background.width(), row * m_background.height(), m_background.width(),
               m_background.height(), source, 0, 0, SRCCOPY);
      }
    }
  }
  SelectObject(source, old);
  DeleteDC(source);
}

void CSkinLabel::PaintGradient(HDC dc, const RECT& r, COLORREF fill) {
  const int style = m_nGradientStyle;
  RECT g = r;
  // The shadow is the same gradient drawn one pixel down and right, under a face one pixel
  // smaller, so a one-pixel band shows at the right and bottom.
  if (m_bGradientShadow) {
    g.right -= 1;
    g.bottom -= 1;
    const COLORREF shadow = style == 57 ? fill : kBlack;
    SkinFillGradient(dc, shadow, g.left + 1, g.top + 1, g.right + 1, g.bottom + 1, style,
                     SkinGradientVariant::Label);
  }
  // The face is the fill passed twice through SkinLightenColor with the same amount, so the
  // gradient is lighter than the fill colour itself.
  const COLORREF face = SkinLightenColor(SkinLightenColor(fill, 51), 51);
  SkinFillGradient(dc, face, g.left, g.top, g.right, g.bottom, style, SkinGradientVariant::Label);
}

void CSkinLabel::PaintTwoColourGradient(HDC dc, const RECT& r, COLORREF fill) {
  const int n = Width(r);
  for (int i = 0; i < n; ++i) {
    // Inside the loop n is at least 1; last keeps Blend from dividing by zero on a one-pixel label
    // and makes column n - 1 land exactly on the end colour. Example: width 5 gives last = 4, so
    // column 2 is halfway.
    const int last = n > 1 ? n - 1 : 1;
    const COLORREF c = RGB(Blend(GetRValue(fill), GetRValue(m_crGradientEnd), i, last),
                           Blend(GetGValue(fill), GetGValue(m_crGradientEnd), i, last),
                           Blend(GetBValue(fill), GetBValue(m_crGradientEnd), i, last));
    // One brush per pixel column, each deleted at once so a wide label never holds more than one
    // brush.
    HBRUSH brush = CreateSolidBrush(c);
    const RECT column{r.left + i, r.top, r.left + i + 1, r.bottom};
    FillRect(dc, &column, brush);
    DeleteObject(brush);
  }
}

UINT CSkinLabel::TextFormat(const CString& text) const {
  // Owners can bypass the style-derived format entirely by setting m_bExplicitFormat.
  if (m_bExplicitFormat) return static_cast<UINT>(m_nFormat);
  const DWORD style = GetStyle();
  UINT format = DT_LEFT;
  // SS_RIGHT is a value inside SS_TYPEMASK rather than a flag, so the masked style is compared for
  // equality instead of tested bitwise.
  if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_CENTERIMAGE) {
    format |= DT_CENTER;
    // DT_VCENTER works only with DT_SINGLELINE, so a caption containing a line break is centred
    // horizontally but stays at the top with its lines intact.
    if (text.Find("\r\n") < 0) format |= DT_VCENTER | DT_SINGLELINE;
  }
  return format;
}

void CSkinLabel::PaintText(HDC dc, const RECT& r) {
  COLORREF colour = m_crText;
  // In the off phase of a text flash the text is drawn in the fill colour when a fill brush
  // exists, and in black otherwise.
  if (m_nFlashKind == kFlashText && !m_bFlashPhase) colour = m_hFillBrush != nullptr ? m_crFill : kBlack;
  // In the on phase of a back flash the text takes the fill colour, mirroring the swapped
  // background.
  if (BackFlashSwapped()) colour = m_crFill;
  SetTextColor(dc, colour);

  CString text;
  GetWindowText(text);
  if (m_bRotated) {
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
    POINT oldOrigin{};
    // The viewport origin moves to the client centre and TA_BASELINE anchors the start of the
    // baseline there, so the string starts at the middle and runs along the font's angle.
    SetViewportOrgEx(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2, &oldOrigin);
    TextOut(dc, 0, 0, text, text.GetLength());
    // Origin and alignment are restored before returning; format, highlight and raised text do not
    // apply to rotated text.
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetTextAlign(dc, oldAlign);
    return;
  }
  const UINT format = TextFormat(text);
  // Example: direction 1 puts the second copy one pixel right and down; direction 0 puts it one
  // pixel left and up.
  const int shift = m_nHighlightDirection != 0 ? 1 : -1;
  if (m_nRaisedText != 0) {
    // With no flash timer the raised text is a single black copy drawn 6 pixels lower.
    if (!m_bFlashTimer) {
      SetTextColor(dc, kBlack);
      DrawTextAt(dc, text, r, 0, kRaisedTextDrop, format);
    } else if (!m_bFlashPhase) {
      SetTextColor(dc, kRaisedDimFace);
      DrawTextAt(dc, text, r, 0, kRaisedTextDrop, format);
      SetTextColor(dc, kRaisedDimEdge);
      DrawTextAt(dc, text, r, -1, kRaisedTextDrop - 1, format);
    } else {
      SetTextColor(dc, kBlack);
      DrawTextAt(dc, text, r, 0, kRaisedTextDrop, format);
      SetTextColor(dc, kRaisedLitEdge);
      DrawTextAt(dc, text, r, shift, kRaisedTextDrop + shift, format);
    }
    return;
  }
  DrawTextAt(dc, text, r, 0, 0, format);
  if (!m_bHighlight) return;
  // The highlight is a white copy drawn after the coloured text, and so over it, offset by shift.
  SetTextColor(dc, kWhite);
  DrawTextAt(dc, text, r, shift, shift, format);
}

void CSkinLabel::OnTimer(UINT_PTR id) {
  if (id == kFlashTimer) {
    // Each tick flips the phase and repaints at once; every flash effect comes from the painters
    // reading m_bFlashPhase.
    m_bFlashPhase = !m_bFlashPhase;
    Invalidate(TRUE);
    UpdateWindow();
  }
  // All timer ids, this one included, also reach the base class.
  CStatic::OnTimer(id);
}

void CSkinLabel::OnLButtonDown(UINT flags, CPoint point) {
  // Opening a link takes precedence over notifying the parent; SkinOpenLink refuses any caption
  // that is not an http, https or mailto link.
  if (m_bOpenLink) {
    CString text;
    GetWindowText(text);
    SkinOpenLink(text, SW_SHOWNORMAL);
  } else if (CWnd* parent = GetParent()) {
    // The NMHDR can live on the stack because SendMessage returns only after the parent has
    // handled it.
    NMHDR note{};
    note.hwndFrom = m_hWnd;
    note.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    note.code = kClickNotify;
    // idFrom also goes in wParam, as WM_NOTIFY expects.
    parent->SendMessage(WM_NOTIFY, note.idFrom, reinterpret_cast<LPARAM>(&note));
  }
  CStatic::OnLButtonDown(flags, point);
}

BOOL CSkinLabel::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor == nullptr) return CStatic::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(m_hCursor);
  // Returning TRUE stops further processing, so the parent does not reset the cursor.
  return TRUE;
}

void CSkinLabel::OnSysColorChange() {
  if (m_hFaceBrush != nullptr) DeleteObject(m_hFaceBrush);
  // Only the face brush follows system colours; m_crFill and m_crText keep what was set or read at
  // construction.
  m_hFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  Redraw();
}

int CSkinLabel::OnCreate(LPCREATESTRUCT create) {
  return CStatic::OnCreate(create);
}
