// Background painting of the skinned list: gradient row bands or a tiled bitmap behind the rows,
// and each cell's colours from its row's record.
#include <vector>

#include "skin/controls/SkinListCtrl.h"
#include "skin/paint/OffscreenDC.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinProfile.h"

namespace {

// Row bands start this many pixels below the client top, leaving room for the header row.
constexpr int kHeaderBand = 16;

// A palette of the 6 x 6 x 6 colour cube for bitmaps with more than 256 colours.
HPALETTE MakeCubePalette() {
  // Holds 216 entries, indexed r*36 + g*6 + b, with each channel in steps of 51 (0, 51, ..., 255).
  std::vector<BYTE> mem(sizeof(LOGPALETTE) + 216 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 216;
  int k = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b, ++k)
        lp->palPalEntry[k] = {static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51),
                              0};
  return CreatePalette(lp);
}

HPALETTE MakeTablePalette(HBITMAP bitmap, int colours) {
  // The colour table is read through a memory DC holding the bitmap. An empty table falls back to
  // the colour cube.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<RGBQUAD> table(static_cast<size_t>(colours));
  UINT n = GetDIBColorTable(dc, 0, static_cast<UINT>(colours), table.data());
  SelectObject(dc, old);
  DeleteDC(dc);
  if (n == 0) return MakeCubePalette();
  std::vector<BYTE> mem(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(mem.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(n);
  for (UINT i = 0; i < n; ++i) lp->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return CreatePalette(lp);
}

}  // namespace

// The prepaint stage paints the background and asks for item notices, and each item asks for
// subitem notices. At the subitem stage the cell's colours come from the ListItemRecord held in
// the item's lParam, which is why every row needs its record.
void CSkinListCtrl::OnCustomDraw(NMHDR* nm, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: {
      CRect client;
      GetClientRect(&client);
      if (m_hBkBitmap != nullptr)
        PaintBkTiles(cd->nmcd.hdc, client, cd->nmcd.rc);
      else
        PaintRowBands(cd->nmcd.hdc, client);
      *result = CDRF_NOTIFYITEMDRAW;
      return;
    }
    case CDDS_ITEMPREPAINT:
      *result = CDRF_NOTIFYSUBITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      auto* record = reinterpret_cast<ListItemRecord*>(cd->nmcd.lItemlParam);
      auto col = static_cast<size_t>(cd->iSubItem);
      // Only textColours is bounds-checked, so bkColours must be at least as long for every
      // record.
      if (record != nullptr && col < record->textColours.size()) {
        cd->clrText = record->textColours[col];
        cd->clrTextBk = record->bkColours[col];
      }
      *result = CDRF_DODEFAULT;
      return;
    }
    default:
      return;
  }
}

void CSkinListCtrl::PaintRowBands(HDC dc, const RECT& r) {
  // For example, a 100-pixel-high client with short rows holds (100 - 16) / 13 = 6 full bands,
  // from 16 to 94. The last 6 pixels are filled as one short band.
  int h = m_bTallRows != 0 && GetSkinProfile().tallListRows ? 17 : 13;
  int top = r.top + kHeaderBand;
  int rows = (r.bottom - r.top - kHeaderBand) / h;
  for (int k = 0; k < rows; ++k, top += h)
    SkinFillGradient(dc, m_crRowBase, r.left, top, r.right, top + h, m_nRowGradientStyle,
                     SkinGradientVariant::ListCtrl);
  if (top < r.bottom)
    SkinFillGradient(dc, m_crRowBase, r.left, top, r.right, r.bottom, m_nRowGradientStyle,
                     SkinGradientVariant::ListCtrl);
}

void CSkinListCtrl::PaintBkTiles(HDC dc, const RECT& client, const RECT& paint) {
  // No bitmap size means nothing is drawn.
  if (m_nBkWidth <= 0 || m_nBkHeight <= 0) return;
  CRect area(0, 0, client.right - client.left, client.bottom - client.top);
  COffscreenDC mem(CDC::FromHandle(dc), &area);
  CDC tiles;
  tiles.CreateCompatibleDC(&mem);
  HGDIOBJ old = tiles.SelectObject(m_hBkBitmap);
  int width = paint.right - paint.left;
  // Tiles start at the client origin and stop at height / tile + 1 rows and width / tile + 1
  // columns. For example, a 300-pixel width with 64-pixel tiles gives 5 tiles, covering 320
  // pixels.
  int height = std::min<int>(paint.bottom - paint.top, area.Height()) + 16;
  for (int y = 0; y <= height / m_nBkHeight; ++y)
    for (int x = 0; x <= width / m_nBkWidth; ++x)
      mem.BitBlt(x * m_nBkWidth, y * m_nBkHeight, m_nBkWidth, m_nBkHeight, &tiles, 0, 0, SRCCOPY);
  tiles.SelectObject(old);
}

BOOL CSkinListCtrl::SetBkImage(LPCSTR bitmapName) {
  // The old bitmap and palette are freed first, so a failed load leaves no background image and
  // the gradient bands come back.
  if (m_hBkBitmap != nullptr) DeleteObject(m_hBkBitmap);
  if (m_hPalette != nullptr) DeleteObject(m_hPalette);
  m_hBkBitmap = nullptr;
  m_hPalette = nullptr;
  m_nBkWidth = m_nBkHeight = 0;
  HINSTANCE module = AfxFindResourceHandle(bitmapName, RT_BITMAP);
  m_hBkBitmap = static_cast<HBITMAP>(LoadImage(module, bitmapName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (m_hBkBitmap == nullptr) return FALSE;
  BITMAP info{};
  GetObject(m_hBkBitmap, sizeof info, &info);
  m_nBkWidth = info.bmWidth;
  m_nBkHeight = info.bmHeight;
  int bits = info.bmBitsPixel * info.bmPlanes;
  // A bitmap of 8 or fewer bits gets a palette from its own colour table; for example, 8 bits asks
  // for 1 << 8 = 256 entries. Deeper bitmaps get the colour cube.
  m_hPalette = bits <= 8 ? MakeTablePalette(m_hBkBitmap, 1 << bits) : MakeCubePalette();
  if (m_hWnd != nullptr) Invalidate(TRUE);
  return TRUE;
}

void CSkinListCtrl::PaintWithBkImage() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  COffscreenDC mem(&dc, &client);
  HWND header = GetHeaderHwnd();
  if (header != nullptr && ::IsWindowVisible(header)) {
    RECT hr{};
    ::GetWindowRect(header, &hr);
    ScreenToClient(&hr);
    // The header's area is clipped out, so the tiles do not paint over it.
    ExcludeClipRect(mem.m_hDC, hr.left, hr.top, hr.right, hr.bottom);
  }
  if (m_hBkBitmap != nullptr && m_nBkWidth > 0 && m_nBkHeight > 0) {
    CDC tiles;
    tiles.CreateCompatibleDC(&mem);
    HGDIOBJ old = tiles.SelectObject(m_hBkBitmap);
    for (int y = 0; y < client.Height(); y += m_nBkHeight)
      for (int x = 0; x < client.Width(); x += m_nBkWidth)
        mem.BitBlt(x, y, m_nBkWidth, m_nBkHeight, &tiles, 0, 0, SRCCOPY);
    tiles.SelectObject(old);
  }
  // The default WM_PAINT handling draws the rows into the offscreen DC passed in wParam, over the
  // tiles.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.m_hDC), 0);
}
