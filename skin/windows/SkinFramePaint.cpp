// Painting of CSkinFrame: caption, borders and caption buttons from the skin settings.
#include <cstdlib>
#include <cstring>

#include "resources/skin/SkinIds.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"
#include "skin/windows/EdgeTiling.h"
#include "skin/windows/SkinFrame.h"

using namespace skinframe;

namespace {

// Edge colour of the notify look, the same value as the frame's edge key.
constexpr COLORREF kKeyGreen = CSkinFrame::kEdgeKey;
constexpr COLORREF kCloseHover = 0x3737FF;
constexpr int kInactiveLighten = 34;
constexpr int kCaptionBand = 327;
constexpr int kCaptionKeyStrip = 330;
constexpr int kCaptionBarBase = 321;
// The caption font: the small-caption metric was once read as tenths of a
// point, a 1.5-point font.
constexpr int kCaptionPointSize = 90;

// Creates and deletes a brush on every call, so the caller keeps nothing.
void FillSolid(HDC hdc, int l, int t, int r, int b, COLORREF colour) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &rc, brush);
  DeleteObject(brush);
}

// The caller owns the brush and must delete it after its last fill.
void FillWithBrush(HDC hdc, int l, int t, int r, int b, HBRUSH brush) {
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, brush);
}

// Both the owner's notify flag and the profile's frameKeyLook must be set.
bool NotifyLook(BYTE notifyOwner) {
  return notifyOwner != 0 && GetSkinProfile().frameKeyLook;
}

// The three gradient styles of a caption button (normal, hover, pressed) by caption style.
struct ButtonStyles {
  int normal, hover, pressed;
};

// In every style the pressed look equals the normal one. Style 2 swaps the normal and hover styles
// of style 1, and any style above 2 swaps those of style 0.
ButtonStyles CaptionButtonStyles(int captionStyle) {
  switch (captionStyle) {
    case 0:
      return {8, 7, 8};
    case 1:
      return {22, 21, 22};
    case 2:
      return {21, 22, 21};
    default:
      return {7, 8, 7};
  }
}

// Number of segments of a cut side or bottom (odd, so the last painted one reaches the end).
int SideSegments(int H) {
  // Example: H = 350 gives 11 segments of (350 - 20) / 11 = 30 pixels each. Only the even-numbered
  // ones, 0, 2 and so on up to 10, are painted, so the last painted one is stretched to H - 5.
  return H <= 299 ? 7 : H <= 399 ? 11 : H <= 499 ? 15 : 19;
}

// Example: W = 400 gives 11 pieces of (400 - 6) / 11 = 35 pixels, starting at x = 3.
int BottomSegments(int W) {
  return W <= 299 ? 9 : 11;
}

// The window with the caption's key-coloured pixels cut away, or null when the caption gives no shape.
HRGN CaptionCutRegion(HBITMAP captionBitmap, COLORREF key, int W, int H) {
  CTransBitmap caption;
  caption.Attach(captionBitmap);
  HRGN shape = caption.CreateRegion(key);
  caption.Detach();
  if (shape == nullptr) return nullptr;
  HRGN whole = CreateRectRgn(0, 0, W, H);
  HRGN body = CreateRectRgn(0, kCaptionHeight, W, H);
  // Both callers make a bitmap kCaptionHeight rows tall, so the shape and body never overlap and
  // the XOR acts as a union: the caption's shape on top, the full-width body below. Whatever was
  // in whole is replaced.
  CombineRgn(whole, shape, body, RGN_XOR);
  DeleteObject(shape);
  DeleteObject(body);
  return whole;
}

}  // namespace

void CSkinFrame::DrawButtonFace(CDC* pDC, int x, int y, int cx, int cy, COLORREF cr, int nStyle,
                                BOOL bInactive) {
  // An inactive frame is lightened by 34 before the gradient is filled.
  if (bInactive) cr = SkinLightenColor(cr, kInactiveLighten);
  SkinFrameTraits traits;
  traits.notifyOwner = m_bNotifyOwner != 0;
  traits.maximiseBox = m_bMaxBox != 0;
  SkinFillGradient(pDC->GetSafeHdc(), cr, x, y, x + cx, y + cy, nStyle, SkinGradientVariant::Frame, traits);
}

int CSkinFrame::ButtonState(int nHit) const {
  // Pressed is checked before hover, so a button that is both shows as pressed.
  if (m_nPressed == nHit) return kStatePressed;
  if (m_nHover == nHit) return kStateHover;
  return kStateNormal;
}

void CSkinFrame::DrawButton(CDC* pDC, int nButton, int nState) {
  switch (nButton) {
    case kButtonClose:
      DrawCaptionButton(pDC, kSkinFaceClose, nState);
      break;
    case kButtonMaximise:
      if (m_bMaxBox)
        DrawCaptionButton(pDC, m_nState == kNormal ? kSkinFaceMaximise : kSkinFaceRestore, nState);
      break;
    case kButtonMinimise:
      if (m_bMinBox) DrawCaptionButton(pDC, kSkinFaceMinimise, nState);
      break;
    default:
      break;  // the menu cell is a hot zone without a face of its own
  }
}

void CSkinFrame::DrawCaptionButton(CDC* pDC, int nFace, int nState) {
  const ButtonStyles styles = CaptionButtonStyles(g_nCaptionStyle);
  int style = styles.normal;
  // Normal faces take the inverted skin colour, darkened by 17. Pressed faces take the skin colour
  // itself. On hover, close uses a fixed colour and the other faces the skin colour lightened by
  // 121.
  COLORREF colour = SkinDarkenColor(SkinInvertColor(g_crSkinColor), 17);
  if (nState == kStatePressed) {
    style = styles.pressed;
    colour = g_crSkinColor;
  } else if (nState == kStateHover) {
    style = styles.hover;
    colour = nFace == kSkinFaceClose ? kCloseHover : SkinLightenColor(g_crSkinColor, 121);
  }
  // Applied after the state colour, so hover and pressed faces are lightened on an inactive frame
  // too.
  if (!m_bActive) colour = SkinLightenColor(colour, kInactiveLighten);
  // The restore face falls through to the maximise cell, since both share one cell.
  const int button = nFace == kSkinFaceClose      ? kButtonClose
                     : nFace == kSkinFaceMinimise ? kButtonMinimise
                                                  : kButtonMaximise;
  const CRect cell = GetButtonRect(button);
  SkinFillGradientEx(pDC->GetSafeHdc(), colour, cell.left, cell.top, cell.right, cell.bottom, style, nFace);
}

void CSkinFrame::PaintBorders(CDC* pDC, int W, int H, BOOL bInactive) {
  HDC hdc = pDC->GetSafeHdc();
  const bool notify = NotifyLook(m_bNotifyOwner);
  const COLORREF edge = notify ? kKeyGreen : GetSysColor(COLOR_3DDKSHADOW);
  const int style = g_nBorderStyle;
  // In the notify look, styles above 5 paint all three borders solid in the key colour and nothing
  // else.
  if (notify && style > 5) {
    FillSolid(hdc, 0, 0, kLeftBorder, H, edge);
    FillSolid(hdc, W - kRightBorder, 0, W, H, edge);
    FillSolid(hdc, 0, H - kBottomBorder, W, H, edge);
    return;
  }
  // Outer edges, 5 pixels left and bottom and 3 right. Non-notify styles outside 0 to 5 stop after
  // these.
  FillSolid(hdc, 0, 0, 5, H, edge);
  FillSolid(hdc, W - 3, 0, W, H, edge);
  FillSolid(hdc, 0, H - 5, W, H, edge);
  if (style < 0 || style > 5) return;
  const bool plainBase = style == 0 || style == 3;
  const COLORREF base = plainBase ? (bInactive ? SkinLightenColor(g_crSkinColor, 34) : g_crSkinColor)
                                  : SkinLightenColor(g_crSkinColor, bInactive ? 54 : 34);
  const COLORREF light = SkinLightenColor(base, 51);
  // Example: style 4 is mirrored, so the left side uses 19, the right side 20, and the bottom is
  // darkened by 24.
  const bool mirrored = style >= 3;  // 3, 4 and 5 swap the side styles and darken the bottom
  const int leftStyle = mirrored ? 19 : 20;
  const int rightStyle = mirrored ? 20 : 19;
  if (style == 0 || style == 3) {
    SkinFillGradient(hdc, light, 3, 0, 10, H - 5, leftStyle);
    SkinFillGradient(hdc, light, W - 12, 0, W - 3, H - 5, rightStyle);
    SkinFillGradient(hdc, mirrored ? SkinDarkenColor(base, 24) : SkinLightenColor(base, 31), 3, H - 13, W - 3,
                     H - 5, mirrored ? 122 : 121);
    return;
  }
  HBRUSH dark = CreateSolidBrush(SkinDarkenColor(base, 24));
  const COLORREF bottomColour =
      style == 1 || style == 2 ? SkinLightenColor(base, 31) : SkinDarkenColor(base, style == 4 ? 24 : 54);
  if (style == 1 || style == 4) {
    // Example: H = 405 and W = 403 give T = 124, M = 300, X1 = 100 and X2 = 300. The middle half
    // of each side and of the bottom becomes a dark bar between gradient ends.
    const int T = (H - 5) / 4 + 24, M = 3 * (H - 5) / 4;
    const int X1 = (W - 3) / 4, X2 = 3 * (W - 3) / 4;
    if (notify) {
      FillSolid(hdc, 3, T, 10, M, edge);
      FillSolid(hdc, W - 12, T, W - 3, M, edge);
      FillSolid(hdc, X1, H - 13, X2, H - 5, edge);
    }
    SkinFillGradient(hdc, light, 3, 0, 10, T, leftStyle);
    SkinFillGradient(hdc, light, 3, M, 10, H - 2, leftStyle);
    // In the notify look the bar is narrowed to x 8 to 10, leaving the key strip painted above at
    // x 3 to 8 visible.
    FillWithBrush(hdc, notify ? 8 : 3, T, 10, M, dark);
    SkinFillGradient(hdc, light, W - 12, 0, W - 3, T, rightStyle);
    SkinFillGradient(hdc, light, W - 12, M, W - 3, H - 2, rightStyle);
    FillWithBrush(hdc, W - 12, T, notify ? W - 10 : W - 3, M, dark);
    const int pieceStyle = style == 1 ? 21 : 22;
    SkinFillGradient(hdc, bottomColour, 1, H - 13, X1, H - 5, pieceStyle);
    SkinFillGradient(hdc, bottomColour, X2, H - 13, W - 1, H - 5, pieceStyle);
    FillWithBrush(hdc, X1, H - 13, X2, notify ? H - 11 : H - 5, dark);
    DeleteObject(dark);
    return;
  }
  // Styles 2 and 5: bars behind every other segment.
  if (notify) {
    FillSolid(hdc, 3, 20, 10, H - 5, edge);
    FillSolid(hdc, W - 12, 20, W - 3, H - 5, edge);
    FillSolid(hdc, 3, H - 13, W - 3, H - 5, edge);
  }
  // Dark bars are laid first, so they show through the unpainted odd segments of the loops below.
  FillWithBrush(hdc, notify ? 8 : 6, 20, 10, H - 5, dark);
  FillWithBrush(hdc, W - 12, 20, notify ? W - 10 : W - 9, H - 5, dark);
  FillWithBrush(hdc, 10, H - 13, W - 12, notify ? H - 11 : H - 9, dark);
  const int n = SideSegments(H), seg = (H - 20) / n;
  for (int k = 0; k < n; k += 2) {
    const int y0 = 20 + k * seg, y1 = k == n - 1 ? H - 5 : y0 + seg;
    SkinFillGradient(hdc, light, 3, y0, 10, y1, leftStyle);
    SkinFillGradient(hdc, light, W - 12, y0, W - 3, y1, rightStyle);
  }
  const int m = BottomSegments(W), wid = (W - 6) / m;
  const int firstStyle = style == 2 ? 921 : 922, lastStyle = style == 2 ? 1021 : 1022;
  const int midStyle = style == 2 ? 21 : 22;
  for (int k = 0; k < m; k += 2) {
    const int x0 = 3 + k * wid, x1 = k == m - 1 ? W - 3 : x0 + wid;
    // The first and last pieces get their own end styles. The last piece is widened to W - 3 so it
    // reaches the corner.
    const int pieceStyle = k == 0 ? firstStyle : k == m - 1 ? lastStyle : midStyle;
    SkinFillGradient(hdc, bottomColour, x0, H - 13, x1, H - 5, pieceStyle);
  }
  DeleteObject(dark);
}

void CSkinFrame::PaintCaption(HDC hdc, int W, BOOL bInactive) {
  CDC* dc = CDC::FromHandle(hdc);
  const COLORREF dark = SkinDarkenColor(g_crSkinColor, 31);
  // Styles up to 6 are offset from kCaptionBarBase, so 2 gives 323. Larger values are used as the
  // style itself.
  const int barStyle = g_nCaptionStyle <= 6 ? kCaptionBarBase + g_nCaptionStyle : g_nCaptionStyle;
  if (NotifyLook(m_bNotifyOwner)) {
    DrawButtonFace(dc, 0, 0, W, 27, dark, barStyle, bInactive);
    SkinFillGradient(hdc, g_crSkinColor, 0, 26, W, kCaptionHeight, kCaptionKeyStrip);
    if (g_nBorderStyle == 6) {
      DrawButtonFace(dc, 8, 26, W - 18, 7, dark, kCaptionBand, bInactive);
    } else {
      DrawButtonFace(dc, 3, 26, W - 6, 7, dark, kCaptionBand, bInactive);
    }
    return;
  }
  // Backdrop for rows 0 to 32. The bar for styles up to 6 is inset by one pixel, leaving a rim of
  // backdrop.
  FillSolid(hdc, 0, 0, W, 32, GetSysColor(GetSkinProfile().captionBackdrop));
  if (g_nCaptionStyle <= 6) {
    DrawButtonFace(dc, 1, 1, W - 2, 26, dark, barStyle, bInactive);
  } else {
    DrawButtonFace(dc, 0, 0, W, 27, dark, barStyle, bInactive);
  }
  DrawButtonFace(dc, 1, 27, W - 2, 6, dark, kCaptionBand, bInactive);
}

void CSkinFrame::PaintCaptionIcon(HDC hdc) {
  HICON icon = nullptr;
  // The profile's icon wins, then the window's small icon, then the program icon.
  if (const int id = GetSkinProfile().captionIconId; id != 0) {
    icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  } else {
    icon = reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_GETICON, ICON_SMALL, 0));
    if (icon == nullptr) icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_SKIN_PROGRAM));
  }
  if (icon == nullptr) return;
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  // Resizes to the system small-icon size. Only this copy is destroyed, because the source handle
  // belongs to the loader or the window.
  auto copy = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, cx, cy, 0));
  if (copy == nullptr) return;
  DrawIconEx(hdc, kLeftBorder, kIconTop, copy, 0, 0, 0, nullptr, DI_NORMAL);
  DestroyIcon(copy);
}

void CSkinFrame::PaintCaptionText(HDC hdc, int W, BOOL bInactive) {
  // The title is read once and cached, up to 511 characters. An empty title is read again on every
  // paint.
  if (m_strCaption.IsEmpty()) {
    char text[512] = {};
    GetWindowTextA(m_hWnd, text, sizeof text);
    m_strCaption = text;
  }
  HFONT font = CreatePointFont(kCaptionPointSize, "System", hdc);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  RECT rc{m_nTextLeft - 30, m_nTextTop + 3, W - 65, 27};
  RECT shadow{rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;
  const COLORREF oldColour = SetTextColor(hdc, RGB(0, 0, 0));
  // The black shadow is drawn one pixel down and right first, then the text over it.
  DrawTextA(hdc, m_strCaption, -1, &shadow, format);
  SetTextColor(hdc, bInactive ? 0xC0C0C0 : 0xFFFFFF);
  DrawTextA(hdc, m_strCaption, -1, &rc, format);
  SetTextColor(hdc, oldColour);
  SetBkMode(hdc, oldMode);
  // The font is deselected before it is deleted.
  SelectObject(hdc, oldFont);
  DeleteObject(font);
}

void CSkinFrame::PaintFrame() {
  if (!IsWindow(m_hWnd)) return;
  HDC wdc = GetWindowDC(m_hWnd);
  if (wdc == nullptr) return;
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  const int W = wr.right - wr.left, H = wr.bottom - wr.top;
  const BOOL inactive = !m_bActive;

  // Borders are painted with the caption excluded, because the caption is drawn off-screen and
  // copied in whole afterwards.
  ExcludeClipRect(wdc, 0, 0, W, kCaptionHeight);
  PaintBorders(CDC::FromHandle(wdc), W, H, inactive);
  SelectClipRgn(wdc, nullptr);

  HDC mem = CreateCompatibleDC(wdc);
  HBITMAP bitmap = CreateCompatibleBitmap(wdc, W, kCaptionHeight);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  PaintCaption(mem, W, inactive);

  if (!m_bRegionMode) {
    SetWindowRgn(m_hWnd, CreateRectRgn(0, 0, W, H), FALSE);  // the window owns it now
  } else {
    // A bitmap can be selected into only one DC at a time, so it leaves mem while the cut is made
    // from it and is selected back for the buttons.
    SelectObject(mem, oldBitmap);
    HRGN cut = CaptionCutRegion(bitmap, m_crRegionKey, W, H);
    oldBitmap = SelectObject(mem, bitmap);
    if (cut != nullptr) {
      // The window DC keeps its own copy of the clip region, so the handle can be deleted at once.
      SelectClipRgn(wdc, cut);
      DeleteObject(cut);
    }
  }

  CDC* memDC = CDC::FromHandle(mem);
  if (m_bNotifyOwner) DrawButton(memDC, kButtonMenu, ButtonState(kHitMenu));
  // The hit codes are the ones HitTest returns, so hover and press states match the zones.
  DrawButton(memDC, kButtonClose, ButtonState(HTCLOSE));
  DrawButton(memDC, kButtonMinimise, ButtonState(HTMINBUTTON));
  DrawButton(memDC, kButtonMaximise, ButtonState(HTMAXBUTTON));
  PaintCaptionIcon(mem);
  PaintCaptionText(mem, W, inactive);

  // Copies the caption strip in one step. In region mode only the part inside the cut is copied.
  BitBlt(wdc, 0, 0, W, kCaptionHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  SelectClipRgn(wdc, nullptr);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(m_hWnd, wdc);
}

// The bitmap skin: present for completeness, switched on by nothing.

void CSkinFrame::PaintCaptionStrip(CDC* pDC, int W, BOOL bInactive) {
  EdgeTiling e;
  e.length = W;
  e.tileFirst = m_nCaptionTile[0];
  e.tileLast = m_nCaptionTile[1];
  e.inactive = bInactive != 0;
  DrawEdgeTiled(pDC->GetSafeHdc(), m_bmpCaption, e);
}

void CSkinFrame::PaintBottomStrip(CDC* pDC, int W, int H, BOOL bInactive) {
  EdgeTiling e;
  // Places the bottom strip at the bottom border's top edge.
  e.y = H - m_nBottomBorder;
  e.length = W;
  e.tileFirst = m_nBottomTile[0];
  e.tileLast = m_nBottomTile[1];
  e.inactive = bInactive != 0;
  DrawEdgeTiled(pDC->GetSafeHdc(), m_bmpBottom, e);
}

void CSkinFrame::PaintLeftSide(CDC* pDC, int H, BOOL bInactive) {
  EdgeTiling e;
  e.horizontal = false;
  e.length = H;
  e.tileFirst = m_nLeftTile[0];
  e.tileLast = m_nLeftTile[1];
  e.inactive = bInactive != 0;
  DrawEdgeTiled(pDC->GetSafeHdc(), m_bmpLeft, e);
}

void CSkinFrame::PaintRightSide(CDC* pDC, int W, int H, BOOL bInactive) {
  EdgeTiling e;
  e.horizontal = false;
  // Places the right strip at the right border's left edge.
  e.x = W - m_nRightBorder;
  e.length = H;
  e.tileFirst = m_nRightTile[0];
  e.tileLast = m_nRightTile[1];
  e.inactive = bInactive != 0;
  DrawEdgeTiled(pDC->GetSafeHdc(), m_bmpRight, e);
}

void CSkinFrame::TileClientBitmap(CDC* pDC) {
  RECT client{};
  GetClientRect(m_hWnd, &client);
  // Tiles from the client origin across its full width and height.
  TileBitmap(pDC->GetSafeHdc(), m_bmpClient, client.right, client.bottom);
}

HRGN CSkinFrame::GetFrameRegion() {
  RECT wr{};
  GetWindowRect(m_hWnd, &wr);
  const int W = wr.right - wr.left, H = wr.bottom - wr.top;
  // Each call returns a new region, and the caller owns it.
  if (!m_bRegionMode) return CreateRectRgn(0, 0, W, H);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, W, kCaptionHeight);
  HGDIOBJ old = SelectObject(mem, bitmap);
  CDC* dc = CDC::FromHandle(mem);
  // Draws the caption with active colours only to read its shape, so the shape does not change
  // with focus. If no shape comes out, the full rectangle is returned.
  DrawButtonFace(dc, 1, 0, W - 2, 26, g_crSkinColor, kCaptionBarBase + g_nCaptionStyle, FALSE);
  DrawButtonFace(dc, 0, 26, W, 6, g_crSkinColor, kCaptionBand, FALSE);
  SelectObject(mem, old);
  HRGN cut = CaptionCutRegion(bitmap, m_crRegionKey, W, H);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return cut != nullptr ? cut : CreateRectRgn(0, 0, W, H);
}

COLORREF ReadIniColor(LPCSTR section, LPCSTR key, LPCSTR file, COLORREF def) {
  char value[1001] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
  // A missing key and an empty value both give def.
  if (value[0] == '\0') return def;
  int channels[3] = {0, 0, 0};
  char* save = nullptr;
  char* token = strtok_r(value, " \t\n", &save);
  for (int& channel : channels) {
    // Reads up to three whitespace-separated numbers, keeping the low 8 bits of each. Missing ones
    // become 0. Example: "300 128" gives RGB(44, 128, 0).
    channel = token != nullptr ? atoi(token) & 0xFF : 0;
    token = token != nullptr ? strtok_r(nullptr, " \t\n", &save) : nullptr;
  }
  return RGB(channels[0], channels[1], channels[2]);
}
