#include "skin/controls/SkinHeaderCtrl.h"

#include <cstring>

#include "resources/skin/SkinIds.h"
#include "skin/paint/OffscreenDC.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

namespace {

constexpr int kStripHeight = 16;
// The divider in front of every column after the first: a dark and a light pixel column.
constexpr COLORREF kDividerDark = RGB(0x2A, 0x30, 0x4A);
constexpr COLORREF kDividerLight = RGB(0xEE, 0xF2, 0xFF);
// Below the strips, when the header is taller than they are.
constexpr COLORREF kBelowStrips = RGB(0x2A, 0x30, 0x4A);

COLORREF EmbossColour() {
  return GetSkinProfile().headerEmboss.value_or(g_crSkinColor);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSkinHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC*) {
  return FALSE;
}

void CSkinHeaderCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  r.bottom += 3;
  COffscreenDC mem(&dc, &r);
  mem.FillSolidRect(r.left, kStripHeight, r.Width(), std::max(0, r.Height() - kStripHeight), kBelowStrips);
  // The strips are read once; a missing one is looked for again at the next paint.
  if (m_wide.GetSafeHandle() == nullptr) m_wide.LoadBitmap(IDB_SKIN_LIST_HEADER_EDGE);
  if (m_narrow.GetSafeHandle() == nullptr) m_narrow.LoadBitmap(IDB_SKIN_LIST_HEADER_FACE);
  // The band, both edges and the face come from one strip or the other as the look says.
  CBitmap* edge = m_nLook != 0 ? &m_wide : &m_narrow;
  CBitmap* face = m_nLook != 0 ? &m_narrow : &m_wide;
  CDC strip;
  strip.CreateCompatibleDC(&mem);
  CBitmap* initial = strip.SelectObject(edge);
  for (int x = 0; x < r.Width(); ++x) mem.BitBlt(r.left + x + 2, 0, 1, kStripHeight, &strip, 0, 0, SRCCOPY);
  strip.SelectObject(initial);
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect ri;
    GetItemRect(i, &ri);
    HDITEM hi{};
    hi.mask = HDI_FORMAT | HDI_ORDER;
    hi.iOrder = i;  // a header that keeps no order shows columns as stored
    GetItem(i, &hi);
    PaintColumn(mem, strip, edge, face, i, ri, hi.iOrder == 0);
  }
}

void CSkinHeaderCtrl::PaintColumn(CDC& dc, CDC& strip, CBitmap* edge, CBitmap* face, int index,
                                  const CRect& r, bool first) {
  CBitmap* initial = strip.SelectObject(edge);
  if (first) {
    dc.BitBlt(r.left, r.top, 2, kStripHeight, &strip, 0, 0, SRCCOPY);
  } else {
    dc.FillSolidRect(r.left - 1, r.top, 1, kStripHeight, kDividerDark);
    dc.FillSolidRect(r.left, r.top, 1, kStripHeight, kDividerLight);
    strip.SelectObject(face);
    dc.BitBlt(r.left + 1, r.top, 1, kStripHeight, &strip, 0, 0, SRCCOPY);
  }
  strip.SelectObject(face);
  for (int x = 0; x <= r.Width() - 5; ++x)
    dc.BitBlt(r.left + x + 2, 0, 1, kStripHeight, &strip, 0, 0, SRCCOPY);
  strip.SelectObject(edge);
  dc.BitBlt(r.right - 2, 0, 2, kStripHeight, &strip, 0, 0, SRCCOPY);
  strip.SelectObject(initial);

  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_HEADER;
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = m_hWnd;
  dis.hDC = dc.m_hDC;
  dis.rcItem = r;
  DrawItem(&dis);

  char text[256] = {};
  HDITEM hi{};
  hi.mask = HDI_TEXT;
  hi.pszText = text;
  hi.cchTextMax = sizeof text;
  GetItem(index, &hi);
  if (m_font.GetSafeHandle() == nullptr) {
    LOGFONT lf{};
    lf.lfHeight = 12;
    std::strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    m_font.CreateFontIndirect(&lf);
  }
  CFont* oldFont = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  constexpr UINT kFormat = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  CRect shade(r.left - 1, r.top + 2, r.right - 1, r.bottom + 2);
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  dc.DrawText(text, -1, &shade, kFormat);
  shade.OffsetRect(1, 1);
  dc.SetTextColor(EmbossColour());
  dc.DrawText(text, -1, &shade, kFormat);
  dc.SelectObject(oldFont);
}
