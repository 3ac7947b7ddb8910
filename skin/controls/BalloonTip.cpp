/*
 * Runs a balloon-shaped tooltip popup for a set of tool windows registered by handle. The owner
 * passes its mouse messages to RelayEvent. Movement onto a registered tool calls ShowTip, which
 * starts the show timer. OnShowTimer then shapes the window with the region from BuildRegion,
 * places it so the pointer's tip touches the cursor, and starts a poll timer that hides the
 * balloon once the cursor moves. A mouse button press hides it and cancels the next pending show.
 * A single m_nTimer field holds whichever of the two timers is running.
 */
#include "skin/controls/BalloonTip.h"

#include "platform/afx/WndClass.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

// The base colour BaseColor returns when the skin profile chooses the scheme, or any value it does
// not list.
COLORREF g_crSchemeColor = 0x767676;

namespace {

// The text sits this far inside the balloon; the pointer hangs below the body by twice kPadY.
constexpr int kPadX = 12;
// Also half the pointer's height: the pointer spans kPadY above and below the body's bottom edge,
// so the region is 2 × kPadY taller than the body.
constexpr int kPadY = 10;
constexpr int kIconGap = 5;
// The pointer's right edge lies this far in from the body's right edge, and it reaches
// kPointerWidth pixels to the left from there.
constexpr int kPointerInset = 12;
constexpr int kPointerWidth = 25;
// OnPaint draws an icon only when it is taller than this; one 16 or fewer pixels high is left out
// but still reserves its width.
constexpr int kSmallestDrawnIcon = 16;

bool SamePoint(POINT a, POINT b) {
  return a.x == b.x && a.y == b.y;
}

POINT CursorPoint() {
  // Stays at (0, 0) if GetCursorPos fails.
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalloonTip, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBalloonTip::CBalloonTip() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {
  LPCSTR name = AfxRegisterWndClass(0);
  // An empty string is stored when the class does not register.
  m_strClass = name != nullptr ? name : "";
}

CBalloonTip::~CBalloonTip() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// Created at zero size; OnShowTimer gives it its real shape, size and place each time it shows.
// The result is CreateEx's success flag.
int CBalloonTip::Create(CWnd* parent) {
  HWND owner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  BOOL made = CreateEx(0, m_strClass, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr);
  // A stock font, so it is never deleted.
  m_hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return made;
}

// Keyed by the tool's window handle: adding the same tool again replaces its text and icon. A null
// text is stored as empty.
void CBalloonTip::AddTip(CWnd* tool, LPCSTR text, HICON icon) {
  if (tool == nullptr || tool->GetSafeHwnd() == nullptr) return;
  BalloonTipEntry& entry = m_tools[tool->GetSafeHwnd()];
  entry.text = text != nullptr ? text : "";
  entry.icon = icon;
}

void CBalloonTip::RemoveTip(CWnd* tool) {
  if (tool != nullptr) m_tools.erase(tool->GetSafeHwnd());
}

// An entry matches only when the window WindowFromPoint returns is itself registered, so a point
// over a child of a registered window finds nothing.
const BalloonTipEntry* CBalloonTip::EntryAt(POINT screen) const {
  auto it = m_tools.find(WindowFromPoint(screen));
  return it != m_tools.end() ? &it->second : nullptr;
}

void CBalloonTip::Hide() {
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

void CBalloonTip::RelayEvent(MSG* msg) {
  if (msg == nullptr) return;
  switch (msg->message) {
    case WM_MOUSEMOVE: {
      // The position comes from the cursor itself rather than from the message, so the balloon
      // follows the same point that OnShowTimer and OnPollTimer compare against.
      const POINT p = CursorPoint();
      if (SamePoint(p, m_ptAnchor)) return;
      if (const BalloonTipEntry* entry = EntryAt(p)) {
        m_bSuppressed = 0;
        // Moving the anchor to the cursor here keeps the check below from hiding a balloon while
        // the cursor is over a tool.
        m_ptAnchor = p;
        if (!m_bShown) {
          // Copies: SetIcon may repaint, and the entry must not be read after the map changes.
          const CString text = entry->text;
          SetIcon(entry->icon);
          // Each such move restarts the show delay, since setting a timer with the same id
          // replaces the running one; the balloon appears only after the cursor rests that long.
          ShowTip(text, &p);
        }
      }
      // Reached only when the cursor has left every registered tool, because over a tool the
      // anchor was just set to the cursor.
      if (!SamePoint(p, m_ptAnchor)) {
        Hide();
        m_bShown = 0;
        m_bSuppressed = 0;
      }
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Hide();
      m_bShown = 0;
      // Suppressed so that a show timer already running ends without showing; the next move onto a
      // tool clears it again.
      m_bSuppressed = 1;
      return;
    default:
      return;
  }
}

void CBalloonTip::ShowTip(LPCSTR text, const POINT* anchor) {
  m_ptAnchor = anchor != nullptr ? *anchor : CursorPoint();
  m_strText = text != nullptr ? text : "";
  // Without a window, the text and anchor are stored but no show is scheduled.
  if (m_hWnd == nullptr) return;
  m_nTimer = SetTimer(kShowTimer, static_cast<UINT>(m_nShowDelay));
}

void CBalloonTip::SetIcon(HICON icon) {
  m_hIcon = icon;
  m_szIcon = SIZE{0, 0};
  if (icon == nullptr) return;
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    // The size is taken as twice the hotspot, which for an icon with a centred hotspot is its
    // size: a hotspot of (16, 16) gives 32 × 32. The mask keeps each value under 256.
    m_szIcon.cx = static_cast<LONG>((info.xHotspot * 2) & 0xFF);
    m_szIcon.cy = static_cast<LONG>((info.yHotspot * 2) & 0xFF);
    // GetIconInfo hands back new bitmaps that the caller must delete.
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  }
  if (m_hWnd != nullptr) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CBalloonTip::BuildRegion(CDC* dc, HRGN* region, SIZE* size) {
  RECT rc{0, 0, 0, 0};
  HGDIOBJ oldFont = dc != nullptr ? dc->SelectObject(m_hFont) : nullptr;
  if (dc != nullptr) {
    // DT_CALCRECT only measures the text, in the tip's font, and leaves the rectangle's size in
    // rc.
    dc->DrawText(m_strText, &rc, DT_CALCRECT);
    dc->SelectObject(oldFont);
  }
  // For text measuring 100 × 16 this gives w = 124 and h = 36; a 32 × 32 icon then makes w = 124 +
  // 32 + 5 = 161, while h stays 36.
  InflateRect(&rc, kPadX, kPadY);
  int w = rc.right - rc.left;
  int h = rc.bottom - rc.top;
  if (m_hIcon != nullptr) {
    w += m_szIcon.cx + kIconGap;
    if (h < m_szIcon.cy) h = m_szIcon.cy;
  }
  HRGN body = CreateRoundRectRgn(0, 0, w, h, 12, 10);
  const POINT pointer[3] = {{w - kPointerInset, h - kPadY},
                            {w - kPointerInset, h + kPadY},
                            {w - kPointerInset - kPointerWidth, h - kPadY}};
  HRGN tail = CreatePolygonRgn(pointer, 3, ALTERNATE);
  // Needed only as an existing destination: CombineRgn replaces its rectangle with the union of
  // body and tail.
  HRGN whole = CreateRectRgn(0, 0, w, h + 2 * kPadY);
  CombineRgn(whole, body, tail, RGN_OR);
  DeleteObject(body);
  DeleteObject(tail);
  // The caller owns the region when it asks for one; otherwise it is deleted here.
  if (region != nullptr) {
    *region = whole;
  } else {
    DeleteObject(whole);
  }
  // In the example above, the size is 161 × 56, and the pointer's tip lies at (149, 46).
  if (size != nullptr) *size = SIZE{w, h + 2 * kPadY};
  return TRUE;
}

COLORREF CBalloonTip::BaseColor() const {
  switch (GetSkinProfile().tipBase) {
    case SkinTipBase::Own:
      return m_crBase;
    case SkinTipBase::Skin:
      return g_crSkinColor;
    case SkinTipBase::Scheme:
    default:
      return g_crSchemeColor;
  }
}

int CBalloonTip::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // A fresh window starts with no suppressed show.
  m_bSuppressed = 0;
  return 0;
}

void CBalloonTip::OnPaint() {
  CPaintDC dc(this);
  const COLORREF base = BaseColor();
  CBrush baseBrush(base);
  // The light frame's colour is lightened twice and the dark one darkened twice from the same
  // base.
  CBrush light(SkinLightenColor(SkinLightenColor(base, 51), 57));
  CBrush dark(SkinDarkenColor(SkinDarkenColor(base, 51), 57));

  HRGN region = nullptr;
  BuildRegion(&dc, &region, nullptr);
  FillRgn(dc, region, baseBrush);
  CRect client;
  GetClientRect(&client);
  // Fills the whole client rectangle; the window's region clips it to the balloon's shape.
  SkinFillGradient(dc, SkinLightenColor(SkinLightenColor(base, 51), 52), client.left, client.top,
                   client.right, client.bottom, m_nGradientStyle, SkinGradientVariant::BalloonTip);
  // A 3-pixel border in the base colour, then a dark 1-pixel line moved one pixel up and left,
  // then a light line at the region's own place. The offsets cancel, which leaves the region as
  // built before it is deleted.
  FrameRgn(dc, region, baseBrush, 3, 3);
  OffsetRgn(region, -1, -1);
  FrameRgn(dc, region, dark, 1, 1);
  OffsetRgn(region, 1, 1);
  FrameRgn(dc, region, light, 1, 1);

  CRect text = client;
  text.left += kPadX;
  text.top += kPadY;
  if (m_hIcon != nullptr) text.left += m_szIcon.cx + kIconGap;
  HGDIOBJ oldFont = dc.SelectObject(m_hFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawText(m_strText, &text, 0);
  // An emboss of 1 draws a white copy one pixel up and left; any larger value draws it one pixel
  // down and right.
  if (m_nEmboss > 0) {
    const int shift = m_nEmboss == 1 ? -1 : 1;
    text.OffsetRect(shift, shift);
    dc.SetTextColor(0xFFFFFF);
    dc.DrawText(m_strText, &text, 0);
  }
  if (m_hIcon != nullptr && m_szIcon.cy > kSmallestDrawnIcon) {
    // Drawn 1 pixel from the top and 2 pixels shorter than its measured height.
    DrawIconEx(dc, kPadX, 1, m_hIcon, m_szIcon.cx, m_szIcon.cy - 2, 0, nullptr, DI_NORMAL);
  }
  DeleteObject(region);
  dc.SelectObject(oldFont);
}

void CBalloonTip::OnTimer(UINT_PTR id) {
  // Both ids are checked separately, and the message then goes on to CWnd.
  if (id == kShowTimer) OnShowTimer();
  if (id == kPollTimer) OnPollTimer();
  CWnd::OnTimer(id);
}

void CBalloonTip::OnShowTimer() {
  // Kills the show timer through the shared m_nTimer field.
  KillTimer(m_nTimer);
  const POINT p = CursorPoint();
  // The balloon shows only when the cursor is still over a registered tool when the delay ends, or
  // when it was already showing.
  if (EntryAt(p) != nullptr) {
    m_ptAnchor = p;
    m_bShown = 1;
  }
  if (m_bShown && !m_bSuppressed) {
    HRGN region = nullptr;
    SIZE size{0, 0};
    {
      CWindowDC dc(this);
      BuildRegion(&dc, &region, &size);
    }
    // The window owns the region from here on.
    SetWindowRgn(m_hWnd, region, TRUE);
    // Placed so that the pointer's tip lies on the cursor.
    ::SetWindowPos(m_hWnd, HWND_TOP, m_ptAnchor.x - size.cx + kPointerInset, m_ptAnchor.y - size.cy + kPadY,
                   size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_nTimer = SetTimer(kPollTimer, kPollMs);
  }
  // Cleared in every case, so a button press cancels only the one show that was pending.
  m_bSuppressed = 0;
}

void CBalloonTip::OnPollTimer() {
  // The balloon stays up while the cursor rests on its anchor, and hides on its first move away.
  if (SamePoint(CursorPoint(), m_ptAnchor)) return;
  KillTimer(m_nTimer);
  Hide();
  m_bShown = 0;
  m_bSuppressed = 0;
}

void CBalloonTip::OnDestroy() {
  // Kills whichever timer the field holds before the window goes.
  KillTimer(m_nTimer);
  CWnd::OnDestroy();
}
