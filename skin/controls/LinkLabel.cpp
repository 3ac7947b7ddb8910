/*
 * Makes a static control behave as a hyperlink. PreSubclassWindow builds a plain and an underlined
 * copy of the control's font, sizes the window to its text and adds a tooltip. A mouse move marks
 * the label as hovered and starts a timer that polls for the cursor leaving; CtlColor picks the
 * text colour from that hover flag and the visited flag. A click goes through OpenUrl to
 * SkinOpenLink, and the outcome comes back as kOpenedMessage to OnOpened, which marks the link
 * visited or shows an error. m_bOpening links the click to that later message.
 */
#include "skin/controls/LinkLabel.h"

#include "skin/controls/SkinLinkTarget.h"

namespace {

struct ShellErrorText {
  int code;
  const char* text;
};

// ErrorText looks codes up here; a code with no entry gets the unknown-error text.
const ShellErrorText kShellErrors[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

// OnEraseBkgnd fills the whole client area with this before the text is drawn.
const COLORREF kEraseColour = RGB(0x84, 0xDE, 0xDE);

}  // namespace

BEGIN_MESSAGE_MAP(CLinkLabel, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_ERASEBKGND()
ON_MESSAGE(kOpenedMessage, OnOpened)
END_MESSAGE_MAP()

CLinkLabel::CLinkLabel() = default;

CLinkLabel::~CLinkLabel() {
  m_UnderlineFont.DeleteObject();
}

void CLinkLabel::SetLinkUrl(const CString& url) {
  m_strUrl = url;
  // Without a window only the string is stored; PreSubclassWindow picks it up later.
  if (GetSafeHwnd() == nullptr) return;
  PositionWindow();
  // The tooltip exists only once PreSubclassWindow has created it.
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.UpdateTipText(m_strUrl, this, kToolId);
}

void CLinkLabel::SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover) {
  m_crLink = link;
  m_crVisited = visited;
  // The system colour is read once here, so a later change of the system colour is not followed.
  m_crHover = hover == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_HIGHLIGHT) : hover;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CLinkLabel::SetVisited(BOOL visited) {
  m_bVisited = visited;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CLinkLabel::SetLinkCursor(HCURSOR cursor) {
  m_hLinkCursor = cursor;
  if (m_hLinkCursor == nullptr) SetDefaultCursor();
}

void CLinkLabel::SetUnderlineMode(int mode) {
  // Compared before m_nUnderline is updated. Hover mode gets the plain font here and the
  // underlined one only on a mouse move.
  if (mode != m_nUnderline && GetSafeHwnd() != nullptr) {
    SetFont(mode == kUnderlineAlways ? m_UnderlineFont : m_StdFont);
    Invalidate();
  }
  m_nUnderline = mode;
}

void CLinkLabel::SetAutoSize(BOOL autoSize) {
  m_bAdjustToFit = autoSize;
  if (GetSafeHwnd() != nullptr) PositionWindow();
}

HINSTANCE CLinkLabel::OpenUrl(LPCSTR target, int showCommand) {
  const HWND self = GetSafeHwnd();
  // With no window there is nothing to post the outcome to, so no callback is passed.
  if (self == nullptr) return SkinOpenLink(target, showCommand);
  // The opener's thread only posts: the label answers on its own thread.
  return SkinOpenLink(target, showCommand,
                      [self](bool taken) { ::PostMessageA(self, kOpenedMessage, taken ? TRUE : FALSE, 0); });
}

CString CLinkLabel::ErrorText(int code) {
  CString text = "Unable to open hyperlink:\n\n";
  for (const ShellErrorText& e : kShellErrors) {
    // Code 2, for example, yields "Unable to open hyperlink:" followed by a blank line and "The
    // specified file was not found."; code 99 yields "Unknown Error (99) occurred." after the same
    // heading.
    if (e.code == code) return text + e.text;
  }
  text.AppendFormat("Unknown Error (%d) occurred.", code);
  return text;
}

BOOL CLinkLabel::DestroyWindow() {
  // Stops the hover poll before the window goes away.
  if (GetSafeHwnd() != nullptr) KillTimer(m_nTimerID);
  return CStatic::DestroyWindow();
}

BOOL CLinkLabel::PreTranslateMessage(MSG* msg) {
  // The tooltip shows only when it is given the mouse messages.
  if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(msg);
  return CStatic::PreTranslateMessage(msg);
}

void CLinkLabel::PreSubclassWindow() {
  // A static control sends STN_CLICKED only with SS_NOTIFY, and the map reflects that notification
  // to OnClicked.
  SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | SS_NOTIFY));
  // An empty URL takes the window text, and an empty window text then shows the URL.
  if (m_strUrl.IsEmpty()) GetWindowText(m_strUrl);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) SetWindowText(m_strUrl);

  HFONT font = GetFont();
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  LOGFONT lf{};
  ::GetObject(font, sizeof lf, &lf);
  // Deleted first so the CFonts can be created again if the label is subclassed anew.
  m_StdFont.DeleteObject();
  m_StdFont.CreateFontIndirect(&lf);
  lf.lfUnderline = TRUE;
  m_UnderlineFont.DeleteObject();
  m_UnderlineFont.CreateFontIndirect(&lf);
  SetFont(m_nUnderline == kUnderlineAlways ? m_UnderlineFont : m_StdFont, FALSE);

  // PositionWindow measures with the underlined font, so both fonts must exist first.
  PositionWindow();
  SetDefaultCursor();

  CRect client;
  GetClientRect(&client);
  m_ToolTip.Create(this);
  // The fixed tool id lets SetLinkUrl replace the tip text later.
  m_ToolTip.AddTool(this, m_strUrl, &client, kToolId);
  CStatic::PreSubclassWindow();
}

void CLinkLabel::OnClicked() {
  // The text is coloured as not hovered at the next paint.
  m_bOverControl = FALSE;
  if (m_bOpening) return;
  const INT_PTR result = reinterpret_cast<INT_PTR>(OpenUrl(m_strUrl, SW_SHOW));
  // Following the shell's convention, a value above 32 means the target was taken; anything else
  // is an error code.
  if (result > 32) {
    // Visited once the opener has come out.
    m_bOpening = TRUE;
    return;
  }
  ReportError(static_cast<int>(result));
}

LRESULT CLinkLabel::OnOpened(WPARAM taken, LPARAM) {
  // Only a click waits for the outcome.
  if (!m_bOpening) return 0;
  m_bOpening = FALSE;
  if (taken) {
    SetVisited(TRUE);
  } else {
    ReportError(SE_ERR_NOASSOC);
  }
  return 0;
}

void CLinkLabel::ReportError(int code) {
  MessageBeep(MB_ICONEXCLAMATION);
  AfxMessageBox(ErrorText(code), MB_ICONEXCLAMATION);
}

COLORREF CLinkLabel::TextColour() const {
  // Hovering wins over the visited colour.
  if (m_bOverControl) return m_crHover;
  return m_bVisited ? m_crVisited : m_crLink;
}

HBRUSH CLinkLabel::CtlColor(CDC* dc, UINT /*kind*/) {
  dc->SetTextColor(TextColour());
  dc->SetBkMode(TRANSPARENT);
  // A null brush with transparent mode lets the erased background show behind the text.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CLinkLabel::OnMouseMove(UINT flags, CPoint point) {
  // Runs only on entering the label. The 100 ms timer then polls for the cursor leaving.
  if (!m_bOverControl) {
    m_bOverControl = TRUE;
    if (m_nUnderline == kUnderlineHover) SetFont(m_UnderlineFont);
    Invalidate();
    SetTimer(m_nTimerID, kHoverPollMs);
  }
  CStatic::OnMouseMove(flags, point);
}

void CLinkLabel::OnTimer(UINT_PTR id) {
  // This is the cursor position of the last message, in screen coordinates.
  const DWORD pos = GetMessagePos();
  CPoint point(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    m_bOverControl = FALSE;
    KillTimer(m_nTimerID);
    // The underline is taken off unless the mode is always-underline.
    if (m_nUnderline != kUnderlineAlways) SetFont(m_StdFont);
    client.right += 10;
    InvalidateRect(&client);
  }
  CStatic::OnTimer(id);
}

BOOL CLinkLabel::OnSetCursor(CWnd* /*wnd*/, UINT /*hitTest*/, UINT /*message*/) {
  // FALSE leaves the cursor to default handling.
  if (m_hLinkCursor == nullptr) return FALSE;
  ::SetCursor(m_hLinkCursor);
  return TRUE;
}

BOOL CLinkLabel::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, kEraseColour);
  return TRUE;
}

void CLinkLabel::PositionWindow() {
  if (GetSafeHwnd() == nullptr || !m_bAdjustToFit) return;
  CRect window;
  GetWindowRect(&window);
  CWnd* parent = GetParent();
  if (parent != nullptr) parent->ScreenToClient(&window);
  CRect client;
  GetClientRect(&client);

  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(m_UnderlineFont.GetSafeHandle()));
  CSize extent = dc.GetTextExtent(text);
  if (old != nullptr) dc.SelectObject(old);
  // Adding the border turns the text extent into the outer size. For example, a 104-wide window
  // with a 100-wide client adds 4.
  extent.cx += window.Width() - client.Width();
  extent.cy += window.Height() - client.Height();

  const DWORD style = GetStyle();
  if (style & SS_CENTERIMAGE) {
    // SS_CENTERIMAGE keeps the vertical centre: a height of 30 with an extent of 20 moves the top
    // down 5 and the bottom up 5.
    const int dy = (window.Height() - extent.cy) / 2;
    window.top += dy;
    window.bottom -= dy;
  } else {
    window.bottom = window.top + extent.cy;
  }
  // SS_CENTER keeps the horizontal centre, SS_RIGHT keeps the right edge, and any other style
  // keeps the left edge.
  if ((style & SS_TYPEMASK) == SS_CENTER) {
    const int dx = (window.Width() - extent.cx) / 2;
    window.left += dx;
    window.right -= dx;
  } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
    window.left = window.right - extent.cx;
  } else {
    window.right = window.left + extent.cx;
  }
  SetWindowPos(nullptr, window.left, window.top, window.Width(), window.Height(), SWP_NOZORDER);
}

void CLinkLabel::SetDefaultCursor() {
  if (m_hLinkCursor != nullptr) return;
  // The hand cursor is loaded only when no cursor has been set.
  m_hLinkCursor = LoadCursor(nullptr, IDC_HAND);
}
