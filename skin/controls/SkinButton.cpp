/*
 * Makes a push button or check box owner-drawn and paints it itself, tracking hover, pressed,
 * focus and disabled state. PreSubclassWindow records the button's original type and switches the
 * window to owner draw. DrawItem then repaints on every state change, in order: face, edge, image,
 * text and focus rectangle. Images are icons or masked bitmaps whose handles the button owns and
 * frees. A click reaches OnClicked through OnChildNotify and toggles a check box, pops up an
 * attached drop menu and posts the chosen command to a target window, or else opens the link
 * target. Setters store state and repaint only when asked and once the window exists.
 */
#include "skin/controls/SkinButton.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/controls/SkinLinkTarget.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinPen.h"
#include "skin/paint/SkinProfile.h"

namespace {

// kImageMargin is the gap, in pixels, between an image and the button's edge or its text.
constexpr int kImageMargin = 3;
constexpr int kFaceStep = 51;
constexpr int kGradientSecondStep = 71;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// A COLORREF keeps red in its lowest byte, then green, then blue.
BYTE Red(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
BYTE Green(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
BYTE Blue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}
COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// The dark copy behind normal text: each channel's distance from white, at most 32 for red and 64
// for green and blue.
COLORREF ContrastColor(COLORREF c) {
  // For example, white text gets a black copy behind it, and black text gets (32, 64, 64).
  return Rgb(std::min(255 - Red(c), 32), std::min(255 - Green(c), 64), std::min(255 - Blue(c), 64));
}

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so index y * width + x in the pixel vector is
  // row y from the top.
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

bool ReadPixels(HBITMAP bitmap, int width, int height, std::vector<DWORD>* pixels) {
  pixels->assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  BITMAPINFO bmi = TopDown32(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  // The bitmap is read as 32 bits per pixel whatever its own format. Success requires every row to
  // be copied.
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels->data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == height;
}

bool WritePixels(HBITMAP bitmap, int width, int height, const std::vector<DWORD>& pixels) {
  BITMAPINFO bmi = TopDown32(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &bmi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == height;
}

// A grey copy of the icon: every pixel that is not black becomes its luminance; the mask stays.
HICON MakeGreyIcon(HICON in, int width, int height) {
  ICONINFO info{};
  if (width <= 0 || height <= 0 || !GetIconInfo(in, &info)) return nullptr;
  HICON grey = nullptr;
  std::vector<DWORD> pixels;
  if (info.hbmColor != nullptr && ReadPixels(info.hbmColor, width, height, &pixels)) {
    for (DWORD& p : pixels) {
      // In these 32-bit DIB pixels, blue is the lowest byte and red the third, the reverse of a
      // COLORREF.
      const DWORD b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
      if ((r | g | b) == 0) continue;
      // The weights are the usual luminance ones. For example, pure red (255, 0, 0) becomes grey
      // 76.
      const auto lum = static_cast<DWORD>(0.299 * r + 0.587 * g + 0.114 * b);
      // The top byte is kept, and the grey value is written into all three channels.
      p = (p & 0xFF000000u) | lum | (lum << 8) | (lum << 16);
    }
    if (WritePixels(info.hbmColor, width, height, pixels)) {
      // CreateIconIndirect copies the bitmaps it is given, so the mask and colour bitmaps from
      // GetIconInfo are deleted below in every case.
      ICONINFO made{TRUE, 0, 0, info.hbmMask, info.hbmColor};
      grey = CreateIconIndirect(&made);
    }
  }
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  return grey;
}

// A monochrome mask, white where the bitmap has the transparent colour; those pixels of the bitmap
// become black so that the bitmap can be ORed over the masked background.
HBITMAP MakeMask(HBITMAP bitmap, int width, int height, COLORREF transparent) {
  std::vector<DWORD> pixels;
  if (!ReadPixels(bitmap, width, height, &pixels)) return nullptr;
  // The key is built in pixel order. For example, RGB(1, 2, 3) gives the key 0x010203.
  const DWORD key = Blue(transparent) | (Green(transparent) << 8) | (Red(transparent) << 16);
  // Rows of a monochrome bitmap given to CreateBitmap are padded to whole 16-bit words. For
  // example, width 20 needs 2 words, which is 4 bytes per row.
  const size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;  // rows of whole words
  std::vector<BYTE> bits(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      DWORD& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if ((p & 0xFFFFFF) != key) continue;
      // The leftmost pixel of each byte is bit 0x80.
      bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] |=
          static_cast<BYTE>(0x80 >> (x % 8));
      // Transparent pixels become black, with their top byte kept, so that ORing the bitmap leaves
      // the background unchanged there.
      p &= 0xFF000000u;
    }
  }
  HBITMAP mask = CreateBitmap(width, height, 1, 1, bits.data());
  if (mask == nullptr) return nullptr;
  // The blackened pixels are written back into the caller's bitmap, so the bitmap changes in
  // place. If that write fails, the mask is deleted and null is returned.
  if (!WritePixels(bitmap, width, height, pixels)) {
    DeleteObject(mask);
    return nullptr;
  }
  return mask;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
ON_WM_SETCURSOR()
ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
ON_WM_ACTIVATE()
ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_MOUSEMOVE()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WM_ENABLE, OnEnable)
ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MENUCHAR()
ON_WM_MEASUREITEM()
ON_WM_DRAWITEM()
ON_WM_DRAWITEM_REFLECT()
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

CSkinButton::CSkinButton() {
  // No window exists yet, so the default colours are stored without a repaint.
  SetDefaultColors(FALSE);
}

// The destructor releases everything the button owns: the captured background, the images, the
// cursor and the drop menu.
CSkinButton::~CSkinButton() {
  FreeBackground();
  FreeImages();
  if (m_hCursor != nullptr) DestroyIcon(m_hCursor);
  m_menu.DestroyMenu();
  if (m_hWnd != nullptr) UnsubclassWindow();
}

void CSkinButton::PreSubclassWindow() {
  DWORD style = GetStyle();
  m_nButtonType = static_cast<int>(style & 0x1F);
  if (style & 0x2) m_bCheckMode = TRUE;
  // A default push button is remembered as m_bDefault and then painted and handled as a plain push
  // button.
  if (m_nButtonType == BS_DEFPUSHBUTTON) {
    m_bDefault = TRUE;
    m_nButtonType = BS_PUSHBUTTON;
  }
  // The type bits are replaced by BS_OWNERDRAW, so the system sends WM_DRAWITEM and DrawItem
  // paints every state.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

void CSkinButton::Repaint(BOOL repaint) {
  // Setters can therefore be called before the window exists.
  if (repaint && m_hWnd != nullptr) Invalidate();
}

// ---- images

bool CSkinButton::IconInfoSize(HICON icon, int* width, int* height) const {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return false;
  *width = static_cast<int>(info.xHotspot * 2);
  *height = static_cast<int>(info.yHotspot * 2);
  // GetIconInfo creates new bitmaps that the caller must delete.
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  return true;
}

void CSkinButton::FreeImages() {
  for (IconImage& icon : m_icons) {
    if (icon.handle != nullptr) DestroyIcon(icon.handle);
    // Each slot is reset after it is freed, so a second FreeImages frees nothing twice.
    icon = IconImage{};
  }
  for (BitmapImage& bitmap : m_bitmaps) {
    if (bitmap.handle != nullptr) DeleteObject(bitmap.handle);
    if (bitmap.mask != nullptr) DeleteObject(bitmap.mask);
    bitmap = BitmapImage{};
  }
}

int CSkinButton::AssignIcons(int inId, int outId) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(inId), RT_GROUP_ICON);
  HICON in = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCE(inId), IMAGE_ICON, 0, 0, 0));
  HICON out = nullptr;
  // kGreyIconId asks for the out image to be made from the in image. An outId of 0 means no second
  // image.
  if (outId == kGreyIconId) {
    out = kGreyIcon;
  } else if (outId != 0) {
    module = AfxFindResourceHandle(MAKEINTRESOURCE(outId), RT_GROUP_ICON);
    out = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCE(outId), IMAGE_ICON, 0, 0, 0));
  }
  return AssignIconHandles(in, out);
}

int CSkinButton::AssignIconHandles(HICON in, HICON out) {
  // The button owns its images; a handle given again must survive the release of the old ones.
  for (IconImage& icon : m_icons) {
    // kGreyIcon is only compared against and never destroyed. Clearing matching slots keeps the
    // new handles alive through FreeImages.
    if (icon.handle == in || (out != kGreyIcon && icon.handle == out)) icon.handle = nullptr;
  }
  FreeImages();
  Repaint(TRUE);
  IconImage& inImage = m_icons[0];
  // The button owns both given handles from here on, so a failure destroys them too. A failed load
  // passes a null handle, which fails here.
  if (!IconInfoSize(in, &inImage.width, &inImage.height)) {
    if (out != nullptr && out != kGreyIcon) DestroyIcon(out);
    if (in != nullptr) DestroyIcon(in);
    FreeImages();
    return kLoadFailed;
  }
  inImage.handle = in;
  if (out == nullptr) return 0;
  IconImage& outImage = m_icons[1];
  // The grey image takes the in image's size. If it cannot be made, only the in image remains, and
  // the call still returns 0.
  if (out == kGreyIcon) {
    outImage.handle = MakeGreyIcon(in, inImage.width, inImage.height);
    outImage.width = inImage.width;
    outImage.height = inImage.height;
    if (outImage.handle == nullptr) outImage = IconImage{};
    return 0;
  }
  // One handle for both slots would be destroyed twice, so the out slot gets its own copy.
  if (out == in) out = CopyIcon(in);
  if (!IconInfoSize(out, &outImage.width, &outImage.height)) {
    if (out != nullptr) DestroyIcon(out);
    FreeImages();
    return kLoadFailed;
  }
  outImage.handle = out;
  return 0;
}

int CSkinButton::StoreBitmap(HBITMAP bitmap, COLORREF transparent, BitmapImage* out) {
  BITMAP bm{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
    return kLoadFailed;
  }
  // MakeMask blackens the transparent pixels of the bitmap itself, and the masked bitmap is what
  // gets stored.
  HBITMAP mask = MakeMask(bitmap, bm.bmWidth, bm.bmHeight, transparent);
  if (mask == nullptr) return kMaskFailed;
  *out = BitmapImage{bitmap, bm.bmWidth, bm.bmHeight, mask, transparent};
  return 0;
}

int CSkinButton::AssignBitmaps(int inId, COLORREF inTransparent, int outId, COLORREF outTransparent) {
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(inId), RT_BITMAP);
  auto in = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(inId), IMAGE_BITMAP, 0, 0, 0));
  HBITMAP out = nullptr;
  if (outId != 0) {
    module = AfxFindResourceHandle(MAKEINTRESOURCE(outId), RT_BITMAP);
    out = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(outId), IMAGE_BITMAP, 0, 0, 0));
  }
  return AssignBitmapHandles(in, inTransparent, out, outTransparent);
}

int CSkinButton::AssignBitmapHandles(HBITMAP in, COLORREF inTransparent, HBITMAP out,
                                     COLORREF outTransparent) {
  for (BitmapImage& bitmap : m_bitmaps) {
    // As with icons, handles already held in a slot are cleared so that FreeImages does not delete
    // the images being assigned again.
    if (bitmap.handle == in || bitmap.handle == out) bitmap.handle = nullptr;
  }
  FreeImages();
  Repaint(TRUE);
  int result = StoreBitmap(in, inTransparent, &m_bitmaps[0]);
  if (result == 0 && out != nullptr) {
    // One handle for both images would be masked twice and freed twice: give out its own copy.
    if (out == in) out = static_cast<HBITMAP>(CopyImage(in, IMAGE_BITMAP, 0, 0, 0));
    result = StoreBitmap(out, outTransparent, &m_bitmaps[1]);
  }
  if (result == 0) return 0;
  // After a failure, a given handle not held by a slot is deleted here, and one already stored is
  // released by FreeImages.
  if (m_bitmaps[0].handle != in && in != nullptr) DeleteObject(in);
  if (out != nullptr && m_bitmaps[1].handle != out) DeleteObject(out);
  FreeImages();
  return result;
}

// ---- check state, colours and settings

int CSkinButton::SetChecked(BOOL checked, BOOL repaint) {
  // Outside check mode the call does nothing and still returns 0.
  if (!m_bCheckMode) return 0;
  m_bChecked = checked != 0;
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetDefaultColors(BOOL repaint) {
  m_crState[kBackHover] = GetSysColor(COLOR_BTNFACE);
  m_crState[kTextHover] = GetSysColor(COLOR_BTNTEXT);
  // The normal background is a fixed colour; the other slots follow the system button colours at
  // the time of the call.
  m_crState[kBackNormal] = 0x969600;
  m_crState[kTextNormal] = GetSysColor(COLOR_BTNTEXT);
  m_crState[kBackFocus] = GetSysColor(COLOR_BTNFACE);
  m_crState[kTextFocus] = GetSysColor(COLOR_BTNTEXT);
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetStateColor(int slot, COLORREF colour, BOOL repaint) {
  if (slot < 0 || slot >= kStateColors) return kBadSlot;
  m_crState[slot] = colour;
  Repaint(repaint);
  return 0;
}

int CSkinButton::GetStateColor(int slot, COLORREF* colour) const {
  if (slot < 0 || slot >= kStateColors) return kBadSlot;
  if (colour != nullptr) *colour = m_crState[slot];
  return 0;
}

int CSkinButton::ShadeStateColor(int slot, int amount, BOOL repaint) {
  if (slot < 0 || slot >= kStateColors) return kBadSlot;
  // Only the low 16 bits of amount count, read as a signed value.
  const int step16 = static_cast<short>(amount);
  if (step16 < -255 || step16 > 255) return kBadAmount;
  const COLORREF c = m_crState[slot];
  const int r = Red(c), g = Green(c), b = Blue(c);
  // The step is clipped so that no channel leaves 0..255, and all three channels move by the same
  // amount. For example, (200, 100, 50) with +100 moves by 55 to (255, 155, 105); with -80 it
  // moves by -50 to (150, 50, 0).
  const int step =
      step16 > 0 ? std::min(step16, 255 - std::max({r, g, b})) : std::max(step16, -std::min({r, g, b}));
  m_crState[slot] = Rgb(r + step, g + step, b + step);
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetFlat(BOOL flat, BOOL repaint) {
  m_bFlat = flat;
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetImageAlignment(int align, BOOL repaint) {
  // Any value outside kImageLeft..kImageRight is rejected, and the current alignment stays.
  if (align < kImageLeft || align > kImageRight) return kBadAlignment;
  m_nAlign = static_cast<BYTE>(align);
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetDrawBorder(BOOL draw, BOOL repaint) {
  m_bDrawBorder = draw;
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetFlatFocus(BOOL draw, BOOL repaint) {
  m_bFlatFocus = draw;
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetTrackWhenInactive(BOOL track) {
  m_bTrackInactive = track;
  return 0;
}

int CSkinButton::SetCursorId(int cursorId, BOOL repaint) {
  if (m_hCursor != nullptr) DestroyIcon(m_hCursor);
  m_hCursor = nullptr;
  // An id of 0 just clears the cursor, and the button then falls back to the default cursor in
  // OnSetCursor.
  if (cursorId == 0) return 0;
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(cursorId), RT_GROUP_CURSOR);
  m_hCursor = static_cast<HCURSOR>(LoadImageA(module, MAKEINTRESOURCE(cursorId), IMAGE_CURSOR, 0, 0, 0));
  Repaint(repaint);
  return m_hCursor == nullptr ? kLoadFailed : 0;
}

void CSkinButton::SetTipText(LPCSTR text, BOOL) {
  if (text == nullptr) return;
  // The tip control is created when first needed. The old tip is removed first, so the button
  // keeps a single tip, shown with the in icon.
  if (m_tip.GetSafeHwnd() == nullptr) m_tip.Create(this);
  m_tip.RemoveTip(this);
  m_tip.AddTip(this, text, m_icons[0].handle);
}

void CSkinButton::SetTipTextId(UINT stringId, BOOL activate) {
  CString text;
  text.LoadString(stringId);
  // A string that is empty or fails to load leaves the current tip unchanged.
  if (!text.IsEmpty()) SetTipText(text, activate);
}

int CSkinButton::EnableTransparency(BOOL repaint) {
  m_bTransparent = TRUE;
  // Freeing the captured background makes the next paint capture it again.
  FreeBackground();
  Repaint(repaint);
  return 0;
}

int CSkinButton::SetLinkTarget(LPCSTR target) {
  std::memset(m_szLink, 0, sizeof m_szLink);
  // A null target leaves the link empty.
  if (target != nullptr) std::strncpy(m_szLink, target, kLinkChars);
  return 0;
}

int CSkinButton::AttachDropMenu(UINT menuId, CWnd* target, int look, UINT toolbarId, int iconWidth,
                                int iconHeight, COLORREF iconMask, BOOL repaint) {
  // An earlier menu is dropped first, and a menuId of 0 leaves the button with no menu.
  m_menu.DestroyMenu();
  m_hMenuTarget = nullptr;
  m_bMenuShown = FALSE;
  if (menuId != 0) {
    // The draw style is set on BCMenu as a whole, not on this button's menu.
    BCMenu::SetDrawStyle(look);
    if (!m_menu.LoadMenuId(menuId)) return kLoadFailed;
    if (toolbarId != 0) {
      m_menu.SetIconMaskColor(iconMask);
      m_menu.SetItemIconSize(iconWidth, iconHeight);
      if (!m_menu.LoadIconsFromToolbar(toolbarId)) {
        // If the toolbar icons fail to load, the menu is dropped, so no half-built menu stays
        // attached.
        m_menu.DestroyMenu();
        return kLoadFailed;
      }
    }
  }
  // A null target is allowed. Commands picked from the menu are then not posted, because IsWindow
  // fails on it.
  m_hMenuTarget = target != nullptr ? target->GetSafeHwnd() : nullptr;
  Repaint(repaint);
  return 0;
}

// ---- messages

BOOL CSkinButton::PreTranslateMessage(MSG* msg) {
  // Tips see mouse messages only when the skin profile turns button tips on.
  if (GetSkinProfile().buttonTips) m_tip.RelayEvent(msg);
  return CButton::PreTranslateMessage(msg);
}

LRESULT CSkinButton::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A double click counts as a second click.
  if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
  return CButton::DefWindowProc(msg, wParam, lParam);
}

BOOL CSkinButton::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The click is handled here first and then still reaches the parent, so that a check box is
  // toggled before the parent's click handler runs.
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    // Returning FALSE lets the click notification continue to the parent.
    return FALSE;
  }
  return CButton::OnChildNotify(msg, wParam, lParam, result);
}

BOOL CSkinButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor == nullptr) return CButton::OnSetCursor(wnd, hitTest, message);
  ::SetCursor(m_hCursor);
  return TRUE;
}

LRESULT CSkinButton::OnKillFocus(WPARAM, LPARAM) {
  // Default processing runs first, then any hover highlight is dropped, so the face repaints
  // without it. The same order holds for WM_CANCELMODE and WM_MOUSELEAVE.
  LRESULT r = Default();
  CancelHover();
  return r;
}

void CSkinButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) CancelHover();
}

LRESULT CSkinButton::OnCancelMode(WPARAM, LPARAM) {
  LRESULT r = Default();
  CancelHover();
  return r;
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM) {
  LRESULT r = Default();
  CancelHover();
  return r;
}

void CSkinButton::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  ClientToScreen(&point);
  HWND under = WindowFromPoint(point);
  // Only flat buttons track hover. While the left button is held, hover does not begin, although
  // an existing hover is still checked.
  if (((flags & MK_LBUTTON) && !m_bHover) || !m_bFlat) return;
  const bool active = m_bTrackInactive || GetActiveWindow() != nullptr;
  // A window lying over the button, or an inactive application without m_bTrackInactive, ends the
  // hover.
  if (under != m_hWnd || !active) {
    CancelHover();
    return;
  }
  if (m_bHover) return;
  m_bHover = TRUE;
  Invalidate();
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = m_hWnd;
  // The leave request is made only when hover begins, and the WM_MOUSELEAVE it brings calls
  // CancelHover.
  TrackMouseEvent(&tme);
}

void CSkinButton::CancelHover() {
  // When hover was not set, or before the window exists, nothing repaints.
  if (m_hWnd == nullptr || !m_bHover) return;
  m_bHover = FALSE;
  Invalidate();
}

void CSkinButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  // The captured background may hold old system colours, so it is dropped and captured again at
  // the next paint.
  FreeBackground();
}

LRESULT CSkinButton::OnEnable(WPARAM wParam, LPARAM) {
  LRESULT r = Default();
  // A nonzero wParam means the button was enabled, which needs nothing more.
  if (wParam != 0) return r;
  // A disabled button hands its focus on (the focus may already have been taken from it); a focus
  // that sits in another window stays there.
  const HWND focus = ::GetFocus();
  if (focus == m_hWnd || focus == nullptr) {
    HWND parent = ::GetParent(m_hWnd);
    HWND next = parent != nullptr ? GetNextDlgTabItem(parent, m_hWnd, FALSE) : nullptr;
    if (next != nullptr && next != m_hWnd) {
      ::SetFocus(next);
    } else if (parent != nullptr) {
      ::SetFocus(parent);
    }
  }
  CancelHover();
  return r;
}

LRESULT CSkinButton::OnGetDlgCode(WPARAM, LPARAM) {
  // A check box is no push button: Enter on it goes to the dialog's default, not to the box.
  if (m_bCheckMode) return DLGC_BUTTON;
  return Default() | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CSkinButton::CtlColor(CDC*, UINT) {
  // The null brush leaves the parent's background behind the button.
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CSkinButton::OnMenuChar(UINT ch, UINT flags, CMenu* menu) {
  // Only menus that BCMenu knows take its menu-character handling.
  BCMenu* known = menu != nullptr ? BCMenu::FromKnownHandle(menu->GetSafeHmenu()) : nullptr;
  if (known != nullptr) return BCMenu::HandleMenuChar(ch, flags, known);
  return CButton::OnMenuChar(ch, flags, menu);
}

void CSkinButton::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
  // Item measuring for menus is passed to the drop menu, which draws its items itself.
  if (item != nullptr && item->CtlType == ODT_MENU && m_menu.GetSafeHmenu() != nullptr) {
    m_menu.MeasureItem(item);
    return;
  }
  CButton::OnMeasureItem(id, item);
}

// The drop-down menu is tracked with this button as owner, so its items are drawn here.
void CSkinButton::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (item != nullptr && item->CtlType == ODT_MENU &&
      BCMenu::IsKnownMenuHandle(reinterpret_cast<HMENU>(item->hwndItem))) {
    m_menu.DrawItem(item);
    return;
  }
  CButton::OnDrawItem(id, item);
}

LRESULT CSkinButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  const UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
  // The dialog manager moves the default button with BM_SETSTYLE. The default state is recorded,
  // and the style is forced back to owner draw so that painting stays here.
  if (type == BS_DEFPUSHBUTTON) m_bDefault = TRUE;
  if (type == BS_PUSHBUTTON) m_bDefault = FALSE;
  return CButton::DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW,
                                lParam);
}

LRESULT CSkinButton::OnSetCheck(WPARAM wParam, LPARAM) {
  // An indeterminate state counts as checked, and BM_GETCHECK then reports it as checked.
  SetChecked(wParam == BST_CHECKED || wParam == BST_INDETERMINATE, TRUE);
  return 0;
}

LRESULT CSkinButton::OnGetCheck(WPARAM, LPARAM) {
  return IsChecked();
}

void CSkinButton::OnClicked() {
  SetFocus();
  if (m_bCheckMode) {
    m_bChecked = !m_bChecked;
    Invalidate();
    return;
  }
  if (m_menu.GetSafeHmenu() != nullptr) {
    CRect rc;
    GetWindowRect(&rc);
    // While the menu is open the button is drawn pressed, because DrawItem reads m_bMenuShown.
    m_bMenuShown = TRUE;
    Invalidate();
    HMENU popup = ::GetSubMenu(m_menu.GetSafeHmenu(), 0);
    // The menu opens at the button's bottom-left corner in screen coordinates. TPM_RETURNCMD
    // returns the chosen command instead of sending it, and 0 means nothing was chosen.
    const UINT command = static_cast<UINT>(::TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, rc.left, rc.bottom, 0, m_hWnd, nullptr));
    m_bMenuShown = FALSE;
    Invalidate();
    if (command != 0 && ::IsWindow(m_hMenuTarget)) {
      ::PostMessageA(m_hMenuTarget, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    return;
  }
  // A button with neither check mode nor a menu opens its link target.
  SkinOpenLink(m_szLink, SW_SHOWMAXIMIZED);
}

// ---- painting

void CSkinButton::FreeBackground() {
  m_Back.Release();
}

bool CSkinButton::ShowsInImage() const {
  // True chooses the first image. For a check box this follows only the pressed state, which
  // DrawItem also sets while the box is checked.
  return m_bCheckMode ? m_bPressed != 0 : (m_bPressed || m_bHover);
}

int CSkinButton::FaceIndex() const {
  // Hover or press comes before focus, and focus before the normal face.
  if (m_bHover || m_bPressed) return kFaceHover;
  return m_bFocus ? kFaceFocus : kFaceNormal;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  // The pressed state is worked out again on every paint from the item state, and a checked box or
  // an open menu counts as pressed.
  m_bPressed = (item->itemState & ODS_SELECTED) != 0;
  if (m_bCheckMode) {
    m_bPressed = m_bPressed || m_bChecked;
  } else if (m_bMenuShown) {
    m_bPressed = TRUE;
  }
  m_bFocus = (item->itemState & ODS_FOCUS) != 0;
  m_bDisabled = (item->itemState & ODS_DISABLED) != 0;
  CRect rect = item->rcItem;
  CRect text = item->rcItem;
  dc->SetBkMode(TRANSPARENT);

  // A non-flat button with focus or the default role gets a black frame, and everything else is
  // drawn one pixel inside it.
  if (!m_bFlat && (m_bFocus || m_bDefault)) {
    CBrush black(kBlack);
    dc->FrameRect(&rect, &black);
    rect.DeflateRect(1, 1);
  }
  PaintFace(dc, rect);
  PaintEdge(dc, rect);

  CString caption;
  GetWindowText(caption);
  CRect client;
  GetClientRect(&client);
  // The image is placed within the whole client area and narrows the text rectangle, so the
  // caption is centred in the space the image leaves.
  PaintImage(dc, client, &text, !caption.IsEmpty());
  if (!caption.IsEmpty()) PaintText(dc, text, caption);

  if (m_bFocus && (!m_bFlat || m_bFlatFocus)) {
    CRect focus = rect;
    focus.DeflateRect(3, 3);
    dc->DrawFocusRect(&focus);
  }
}

void CSkinButton::PaintTransparentBack(CDC* dc) {
  // If no background can be captured, nothing is painted and the face stays as it is.
  if (!m_Back.Capture(m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  BitBlt(dc->m_hDC, 0, 0, client.Width(), client.Height(), m_Back.dc(), 0, 0, SRCCOPY);
}

void CSkinButton::PaintFace(CDC* dc, const CRect& rect) {
  if (m_bTransparent) {
    PaintTransparentBack(dc);
    return;
  }
  const int index = FaceIndex();
  const int mode = m_nFaceMode[index];
  const COLORREF colour = m_crFace[index];
  // Mode 0 fills with the state colour, modes 1 to 6 draw shapes, and higher modes pass the mode
  // on as the gradient style.
  if (mode == 0) {
    PaintBackground(dc, rect);
  } else if (mode < 7) {
    PaintShapedFace(dc, rect, mode, colour);
  } else {
    CRect face = rect;
    const COLORREF light = SkinLightenColor(SkinLightenColor(colour, kFaceStep), kGradientSecondStep);
    // The face shrinks by one pixel and a darker copy is drawn one pixel lower and to the right
    // first, so that it shows as a shadow.
    if (m_bFaceShadow) {
      face.right -= 1;
      face.bottom -= 1;
      const COLORREF shadow = SkinDarkenColor(SkinDarkenColor(colour, kFaceStep), kGradientSecondStep);
      SkinFillGradient(*dc, shadow, face.left + 1, face.top + 1, face.right + 1, face.bottom + 1, mode,
                       SkinGradientVariant::Button);
    }
    SkinFillGradient(*dc, light, face.left, face.top, face.right, face.bottom, mode,
                     SkinGradientVariant::Button);
  }
}

// Modes 1 to 6: raised capsules, bars and hatched capsules, and a sunk round face, all shaded from
// the face colour in steps of 51.
void CSkinButton::PaintShapedFace(CDC* dc, const CRect& rect, int mode, COLORREF colour) {
  // The shades run from lightest (index 0) to darkest (index 4).
  const COLORREF shades[5] = {SkinLightenColor(colour, 2 * kFaceStep), SkinLightenColor(colour, kFaceStep),
                              colour, SkinDarkenColor(colour, kFaceStep),
                              SkinDarkenColor(colour, 2 * kFaceStep)};
  if (mode == 6) {
    dc->FillSolidRect(&rect, shades[3]);
    HGDIOBJ oldBrush = dc->SelectStockObject(NULL_BRUSH);
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc->SelectObject(&light);
    // Mode 6 draws a light outline one pixel down and right, then a dark one over it, which makes
    // the face look sunk.
    RoundRect(*dc, rect.left + 1, rect.top + 1, rect.right, rect.bottom, 8, 8);
    dc->SelectObject(&dark);
    RoundRect(*dc, rect.left, rect.top, rect.right - 1, rect.bottom - 1, 8, 8);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    return;
  }
  dc->FillSolidRect(&rect, shades[2]);
  const int h = rect.Height();
  // Mode 1 draws a capsule only, mode 2 a bar only, mode 3 both, and modes 4 and 5 a hatched
  // capsule.
  if (mode == 2 || mode == 3) {
    // A bar: two light rows at the top, two dark rows at the bottom.
    SkinPen(dc->m_hDC, 1, shades[0]).Path({{rect.left, rect.top}, {rect.right, rect.top}});
    SkinPen(dc->m_hDC, 1, shades[1]).Path({{rect.left, rect.top + 1}, {rect.right, rect.top + 1}});
    SkinPen(dc->m_hDC, 1, shades[3]).Path({{rect.left, rect.bottom - 2}, {rect.right, rect.bottom - 2}});
    SkinPen(dc->m_hDC, 1, shades[4]).Path({{rect.left, rect.bottom - 1}, {rect.right, rect.bottom - 1}});
  }
  if (mode == 2) return;
  // A capsule: ends rounded by the height, a light upper half over the face.
  CRect capsule = rect;
  capsule.DeflateRect(2, 2);
  CBrush upper(shades[1]);
  CPen outline(PS_SOLID, 1, shades[3]);
  CPen* oldPen = dc->SelectObject(&outline);
  CBrush* oldBrush = dc->SelectObject(&upper);
  // Corners as large as the height make the capsule's ends round.
  RoundRect(*dc, capsule.left, capsule.top, capsule.right, capsule.bottom, h, h);
  if (mode == 4 || mode == 5) {
    CBrush hatch;
    hatch.Attach(CreateHatchBrush(mode == 4 ? HS_FDIAGONAL : HS_BDIAGONAL, shades[3]));
    dc->SelectObject(&hatch);
    // The hatch is drawn as a second shape over the filled one. DrawItem set the background mode
    // to transparent, so only the hatch lines cover the fill.
    RoundRect(*dc, capsule.left, capsule.top, capsule.right, capsule.bottom, h, h);
    dc->SelectObject(oldBrush);
  }
  // The highlight is inset by half the height, so it stays inside the rounded ends.
  SkinPen(dc->m_hDC, 1, shades[0])
      .Path({{capsule.left + h / 2, capsule.top + 1}, {capsule.right - h / 2, capsule.top + 1}});
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CSkinButton::PaintEdge(CDC* dc, const CRect& rect) {
  // A pressed button gets a plain shadow frame, or the virtual border when flat. Flat buttons
  // otherwise show the border only while hovered.
  if (m_bPressed) {
    if (!m_bFlat) {
      CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
      dc->FrameRect(&rect, &shadow);
    } else if (m_bDrawBorder) {
      PaintBorder(dc, rect);
    }
    return;
  }
  if (m_bFlat) {
    if (m_bHover && m_bDrawBorder) PaintBorder(dc, rect);
    return;
  }
  const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // The raised edge is made of two light lines on the top and left and two dark lines on the
  // bottom and right, the outer line of each pair drawn first.
  SkinPen(dc->m_hDC, 1, GetSysColor(COLOR_BTNHIGHLIGHT)).Path({{l, b - 1}, {l, t}, {r, t}});
  SkinPen(dc->m_hDC, 1, GetSysColor(COLOR_3DLIGHT)).Path({{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}});
  SkinPen(dc->m_hDC, 1, GetSysColor(COLOR_3DDKSHADOW)).Path({{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}});
  SkinPen(dc->m_hDC, 1, GetSysColor(COLOR_BTNSHADOW)).Path({{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}});
}

CRect CSkinButton::PlaceImage(const CRect& client, CRect* text, int width, int height, bool hasText) const {
  CRect at(0, 0, width, height);
  // For example, a 100-pixel-wide text rectangle and a 16-pixel image give centreX = left + 42.
  const int centreX = text->left + (text->Width() - width) / 2;
  const int centreY = text->top + (text->Height() - height) / 2;
  switch (m_nAlign) {
    case kImageAbove:
      at.OffsetRect(centreX, hasText ? kImageMargin : centreY);
      // An image above the text pushes the text down by the image's height.
      if (hasText) text->top += height;
      break;
    case kImageRight:
      if (hasText) {
        at.OffsetRect(client.right - width - kImageMargin, centreY);
        const int span = text->Width();
        // For example, a span of 100 with a 16-pixel image leaves the text running from 3 to 81.
        text->left = kImageMargin;
        text->right = span - width - kImageMargin;
      } else {
        at.OffsetRect(centreX, centreY);
      }
      break;
    case kImageLeft:
    default:
      if (hasText) {
        at.OffsetRect(text->left + kImageMargin, centreY);
        text->left += width + kImageMargin;
      } else {
        at.OffsetRect(centreX, centreY);
      }
      break;
  }
  // A pressed push button shifts its image one pixel down and right, like its text.
  if (m_bPressed && !m_bCheckMode) at.OffsetRect(1, 1);
  return at;
}

void CSkinButton::PaintImage(CDC* dc, const CRect& client, CRect* text, bool hasText) {
  const int which = ShowsInImage() ? 0 : 1;
  // Icons take precedence: bitmaps are drawn only when no icon is set. A missing second image
  // falls back to the first.
  if (m_icons[0].handle != nullptr) {
    const IconImage& icon = m_icons[which].handle != nullptr ? m_icons[which] : m_icons[0];
    const CRect at = PlaceImage(client, text, icon.width, icon.height, hasText);
    DrawState(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.handle), 0, at.left, at.top, at.Width(),
              at.Height(), DST_ICON | (m_bDisabled ? DSS_DISABLED : DSS_NORMAL));
    return;
  }
  if (m_bitmaps[0].handle == nullptr) return;
  const BitmapImage& bitmap = m_bitmaps[which].handle != nullptr ? m_bitmaps[which] : m_bitmaps[0];
  const CRect at = PlaceImage(client, text, bitmap.width, bitmap.height, hasText);
  CDC source;
  source.CreateCompatibleDC(dc);
  // White background and black text colours turn mask bits of 1 into white and bits of 0 into
  // black. The AND keeps the background only where the image is transparent, and the OR then adds
  // the image, whose transparent pixels are black.
  const COLORREF oldBack = dc->SetBkColor(kWhite);
  const COLORREF oldText = dc->SetTextColor(kBlack);
  HGDIOBJ old = source.SelectObject(bitmap.mask);
  if (!m_bDisabled) {
    dc->BitBlt(at.left, at.top, bitmap.width, bitmap.height, &source, 0, 0, SRCAND);
    source.SelectObject(bitmap.handle);
    dc->BitBlt(at.left, at.top, bitmap.width, bitmap.height, &source, 0, 0, SRCPAINT);
  } else {
    // The image composed on white, then embossed as a disabled shape.
    CBitmap composed;
    // The image is first composed on white with the same mask steps, because DrawState's disabled
    // effect works on a single bitmap.
    composed.CreateCompatibleBitmap(*dc, bitmap.width, bitmap.height);
    CDC work;
    work.CreateCompatibleDC(dc);
    CBitmap* oldWork = work.SelectObject(&composed);
    work.FillSolidRect(0, 0, bitmap.width, bitmap.height, kWhite);
    work.SetBkColor(kWhite);
    work.SetTextColor(kBlack);
    work.BitBlt(0, 0, bitmap.width, bitmap.height, &source, 0, 0, SRCAND);
    source.SelectObject(bitmap.handle);
    work.BitBlt(0, 0, bitmap.width, bitmap.height, &source, 0, 0, SRCPAINT);
    work.SelectObject(oldWork);
    DrawState(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(composed)), 0, at.left,
              at.top, bitmap.width, bitmap.height, DST_BITMAP | DSS_DISABLED);
  }
  // The DC's colours and the source's bitmap are restored, so the DC leaves this call as it came
  // in.
  source.SelectObject(old);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
}

void CSkinButton::DrawTextAt(CDC* dc, const CString& caption, CRect rect, COLORREF colour) {
  dc->SetTextColor(colour);
  dc->DrawText(caption, &rect, DT_WORDBREAK | DT_CENTER);
}

void CSkinButton::PaintText(CDC* dc, CRect text, const CString& caption) {
  if (m_bPressed && !m_bCheckMode) text.OffsetRect(1, 1);
  CRect place = text;
  // DT_CALCRECT only measures the wrapped caption. The offset then centres it both ways; for
  // example, 60 × 16 in 100 × 40 moves it by (20, 12).
  dc->DrawText(caption, &place, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  place.OffsetRect(text.left - place.left + (text.Width() - place.Width()) / 2,
                   text.top - place.top + (text.Height() - place.Height()) / 2);
  // Disabled text is a highlight copy one pixel down and right with a shadow copy over it, which
  // makes it look etched.
  if (m_bDisabled) {
    CRect raised = place;
    raised.OffsetRect(1, 1);
    DrawTextAt(dc, caption, raised, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextAt(dc, caption, place, GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  CRect upLeft = place;
  upLeft.OffsetRect(-1, -1);
  CRect downRight = place;
  downRight.OffsetRect(1, 1);
  COLORREF colour;
  if (m_bHover || m_bPressed) {
    // Effect 1 puts a darker copy one pixel up and left. Effect 2, when not hovered, draws the
    // state colour there and the caption itself in white.
    if (m_nTextEffect == 1) DrawTextAt(dc, caption, upLeft, kBlack);
    if (m_nTextEffect == 2) DrawTextAt(dc, caption, downRight, kWhite);
    colour = m_crState[kTextHover];
    dc->SetBkColor(m_crState[kBackHover]);
  } else {
    colour = m_crState[kTextNormal];
    if (m_nTextEffect == 1) DrawTextAt(dc, caption, upLeft, ContrastColor(colour));
    if (m_nTextEffect == 2) {
      DrawTextAt(dc, caption, upLeft, colour);
      colour = kWhite;
    }
    dc->SetBkColor(m_crState[kBackNormal]);
  }
  DrawTextAt(dc, caption, place, colour);
}

int CSkinButton::PaintBackground(CDC* dc, const RECT& rect) {
  COLORREF colour = m_crState[kBackNormal];
  // Hover or press comes first, then focus, then the normal colour. A subclass can replace this
  // hook, as the round-cornered button does.
  if (m_bHover || m_bPressed) {
    colour = m_crState[kBackHover];
  } else if (m_bFocus) {
    colour = m_crState[kBackFocus];
  }
  CBrush brush(colour);
  dc->FillRect(&rect, &brush);
  return 0;
}

int CSkinButton::PaintBorder(CDC* dc, const RECT& rect) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // A pressed button has its shadow on the top and left, which looks sunk; otherwise the highlight
  // is there, which looks raised.
  if (m_bPressed) {
    dc->Draw3dRect(&rect, shadow, highlight);
  } else {
    dc->Draw3dRect(&rect, highlight, shadow);
  }
  return 0;
}
