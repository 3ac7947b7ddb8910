/*
 * A dialog base that owns a background bitmap and tiles it in the erase step, or fills a gradient
 * when there is no bitmap and the skin profile asks for one. A left click in the client area is
 * posted back as a caption click, so the window drags. Whole-window alpha or a colour key go
 * through SetLayeredWindowAttributes, looked up at run time. Each constructor runs InitSkinDialog,
 * which also refreshes the shared function pointer. Background changes repaint at once only when
 * the profile's dialogRepaintsPicture is set.
 */
#include "skin/windows/SkinDialog.h"

#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinProfile.h"
#include "skin/windows/EdgeTiling.h"

// Shared by every dialog; while it is null, SetLayered returns FALSE and changes nothing.
PFN_SetLayeredWindowAttributes g_pfnSetLayeredWindowAttributes = nullptr;

namespace {

// x goes in the low 16 bits and y in the high 16, each masked first, so an x of -3 becomes 0xFFFD
// instead of spilling into y.
LPARAM PackPoint(CPoint point) {
  return static_cast<LPARAM>((static_cast<DWORD>(point.x) & 0xFFFF) |
                             ((static_cast<DWORD>(point.y) & 0xFFFF) << 16));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog() {
  InitSkinDialog();
}

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
  InitSkinDialog();
}

CSkinDialog::CSkinDialog(LPCSTR lpszTemplateName, CWnd* pParent) : CDialog(lpszTemplateName, pParent) {
  InitSkinDialog();
}

CSkinDialog::~CSkinDialog() {
  FreeBackground();
}

// Gives every constructor the same defaults; the lookup repeats on each construction and
// overwrites the shared pointer, which is null where USER32 lacks the export.
void CSkinDialog::InitSkinDialog() {
  m_bDragMove = TRUE;
  m_hBackground = nullptr;
  m_nBackMode = 0;
  m_nBkGradientStyle = kDefaultGradientStyle;
  m_crBkGradient = kDefaultGradientColor;
  g_pfnSetLayeredWindowAttributes = reinterpret_cast<PFN_SetLayeredWindowAttributes>(
      GetProcAddress(GetModuleHandleA("USER32.DLL"), "SetLayeredWindowAttributes"));
}

void CSkinDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
}

// Resets the erase gradient after the base setup, so gradient values set on the object before the
// window exists do not survive.
BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nBkGradientStyle = kDefaultGradientStyle;
  m_crBkGradient = kDefaultGradientColor;
  return TRUE;
}

// A page has no OK or Cancel of its own: the class library's ending would hide it and drop the
// focus that one of its controls holds.
void CSkinDialog::OnOK() {
  if (!(GetStyle() & WS_CHILD)) CDialog::OnOK();
}

void CSkinDialog::OnCancel() {
  if (!(GetStyle() & WS_CHILD)) CDialog::OnCancel();
}

// The handle is nulled after deletion, so a second call does nothing.
void CSkinDialog::FreeBackground() {
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
  m_hBackground = nullptr;
}

// Takes the bitmap from whichever module holds the resource; a failed load passes null on, which
// clears the background and still returns TRUE.
BOOL CSkinDialog::LoadBackground(UINT nID) {
  LPCSTR name = MAKEINTRESOURCE(nID);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  auto bitmap = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  return SetBackgroundBitmap(bitmap);
}

// A missing or unreadable file likewise passes null, clearing the background and returning TRUE.
BOOL CSkinDialog::LoadBackgroundFile(LPCSTR pszPath) {
  auto bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, pszPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  return SetBackgroundBitmap(bitmap);
}

// The old bitmap always goes first. A handle that GetObjectA cannot read is deleted, leaving no
// background, and gives FALSE; otherwise the size is kept for the erase step's zero check.
BOOL CSkinDialog::SetBackgroundBitmap(HBITMAP hBitmap) {
  FreeBackground();
  if (hBitmap != nullptr) {
    BITMAP bm{};
    if (GetObjectA(hBitmap, sizeof bm, &bm) == 0) {
      DeleteObject(hBitmap);
      return FALSE;
    }
    m_hBackground = hBitmap;
    m_nBackWidth = static_cast<UINT>(bm.bmWidth);
    m_nBackHeight = static_cast<UINT>(bm.bmHeight);
  }
  // Invalidates only once the window exists and the profile asks for it; otherwise the picture
  // appears at the next erase.
  if (::IsWindow(m_hWnd) && GetSkinProfile().dialogRepaintsPicture) Invalidate(TRUE);
  return TRUE;
}

// Only kSizeToBitmap acts, and only with a bitmap and a window: a 320 by 240 bitmap gives a 320 by
// 240 window in the same place. Other modes are just stored.
void CSkinDialog::SetBackgroundMode(int nMode) {
  m_nBackMode = nMode;
  if (nMode != kSizeToBitmap || m_hBackground == nullptr || !::IsWindow(m_hWnd)) return;
  SetWindowPos(nullptr, 0, 0, static_cast<int>(m_nBackWidth), static_cast<int>(m_nBackHeight),
               SWP_NOMOVE | SWP_NOOWNERZORDER);
}

CSkinDialog& CSkinDialog::AllowDragMove(BOOL bAllow) {
  m_bDragMove = bAllow;
  return *this;
}

// Turning layering on applies the key, alpha and flags in one call; turning it off redraws the
// frame, the client and all children.
BOOL CSkinDialog::SetLayered(BOOL bOn, COLORREF crKey, BYTE nAlpha, DWORD dwFlags) {
  if (g_pfnSetLayeredWindowAttributes == nullptr) return FALSE;
  LONG_PTR exStyle = GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE);
  if (bOn) {
    SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    g_pfnSetLayeredWindowAttributes(m_hWnd, crKey, nAlpha, dwFlags);
    return TRUE;
  }
  SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

// 255 means opaque, so it switches layering off; 128, for example, turns it on at about half
// opacity.
BOOL CSkinDialog::SetWindowAlpha(BYTE nAlpha) {
  return SetLayered(nAlpha < 255, 0, nAlpha, LWA_ALPHA);
}

// Under LWA_COLORKEY the zero alpha is not used.
BOOL CSkinDialog::SetColorKey(COLORREF crKey, BOOL bOn) {
  return SetLayered(bOn, crKey, 0, LWA_COLORKEY);
}

void CSkinDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  // The platform then moves the window as if its caption had been grabbed.
  if (m_bDragMove) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, PackPoint(point));
  // The default still runs, so the dialog's own handling of the click is kept.
  Default();
}

void CSkinDialog::TileBackground(HDC hdc) const {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // The whole client area is tiled, from its width and height.
  TileBitmap(hdc, m_hBackground, client.right - client.left, client.bottom - client.top);
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* pDC) {
  // The default erase runs first and is painted over: with the bitmap when it has a non-zero size,
  // or with the gradient when there is no bitmap and the profile enables it. A zero-sized bitmap
  // leaves just the default erase.
  const BOOL result = static_cast<BOOL>(Default());
  if (m_hBackground != nullptr && m_nBackWidth != 0 && m_nBackHeight != 0) {
    TileBackground(pDC->GetSafeHdc());
  } else if (m_hBackground == nullptr && GetSkinProfile().dialogGradientFill) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    SkinFillGradient(pDC->GetSafeHdc(), m_crBkGradient, client.left, client.top, client.right, client.bottom,
                     m_nBkGradientStyle);
  }
  return result;
}

void CSkinDialog::OnSize(UINT nType, int cx, int cy) {
  (void)nType;
  (void)cx;
  (void)cy;
  Default();
  // After the default sizing, a dialog with a background invalidates its whole client so the
  // tiling is redrawn over the new size.
  if (m_hBackground != nullptr && GetSkinProfile().dialogRepaintsPicture) Invalidate(TRUE);
}
