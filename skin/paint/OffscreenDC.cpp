#include "skin/paint/OffscreenDC.h"

namespace {

// Printers are drawn into directly: their pages are not screen surfaces to copy to.
constexpr int kRasterPrinter = 2;

bool IsPrinter(HDC dc) {
  return GetDeviceCaps(dc, TECHNOLOGY) == kRasterPrinter;
}

}  // namespace

COffscreenDC::COffscreenDC(CDC* pDC, const CRect* pRect, bool emptyMeansClipBox) : m_pDC(pDC) {
  if (pDC == nullptr || pDC->m_hDC == nullptr) return;  // nothing to draw for; stays a null context
  if (pRect == nullptr || (emptyMeansClipBox && *pRect == CRect())) {
    pDC->GetClipBox(&m_rect);
  } else {
    m_rect = *pRect;
  }
  m_bMemDC = !IsPrinter(pDC->m_hDC);
  if (!m_bMemDC) {
    m_hDC = pDC->m_hDC;  // borrowed: never deleted here
    return;
  }
  CreateCompatibleDC(pDC);
  if (!m_rect.IsRectEmpty()) {
    m_bitmap.CreateCompatibleBitmap(pDC->m_hDC, m_rect.Width(), m_rect.Height());
    m_pOldBitmap = SelectObject(&m_bitmap);
  }
  SetWindowOrg(m_rect.left, m_rect.top);
}

COffscreenDC::~COffscreenDC() {
  if (!m_bMemDC) {
    Detach();
    return;
  }
  if (m_bitmap.GetSafeHandle() != nullptr) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                  SRCCOPY);
    if (m_pOldBitmap != nullptr) SelectObject(m_pOldBitmap);
  }
  // The context is deleted by the base class, the surface with its member.
}
