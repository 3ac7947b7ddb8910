/*
 * Lets the processing thread hand levels to the window thread. The size and handle are atomics,
 * and the means and column count sit under m_lock. Painting falls back to the label's caption
 * while the column count is 0.
 */
#include "telqua/window/FxLevelLabel.h"

#include <cstring>

#include "telqua/window/LevelDisplayPaint.h"

BEGIN_MESSAGE_MAP(CFxLevelLabel, CSkinLabel)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CFxLevelLabel::Measure() {
  if (!::IsWindow(m_hWnd)) return;
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  m_nWidth = r.right - r.left;
  m_nHeight = r.bottom - r.top + 1;
  // Stored after the sizes, so StripSize sees a handle only once width and height are set.
  m_hStrip = m_hWnd;
}

bool CFxLevelLabel::StripSize(int* width, int* height) const {
  if (m_hStrip.load() == nullptr || m_nWidth.load() <= 0) return false;
  *width = m_nWidth.load();
  *height = m_nHeight.load();
  return true;
}

void CFxLevelLabel::TakeLevels(const LevelDisplay& levels) {
  HWND strip = m_hStrip.load();
  if (strip == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nColumns = levels.columns();
    // Copies m_nColumns bytes per channel; OnPaint reads these copies under the same lock.
    std::memcpy(m_meanL, levels.means(0), static_cast<size_t>(m_nColumns));
    std::memcpy(m_meanR, levels.means(1), static_cast<size_t>(m_nColumns));
  }
  ::InvalidateRect(strip, nullptr, FALSE);
}

void CFxLevelLabel::ClearLevels() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nColumns = 0;
  }
  if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

bool CFxLevelLabel::HasLevels() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nColumns > 0;
}

void CFxLevelLabel::OnPaint() {
  if (!HasLevels()) {
    CSkinLabel::OnPaint();
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  {
    std::lock_guard<std::mutex> lock(m_lock);
    PaintLevelDisplay(dc, m_nWidth.load(), m_nHeight.load(), m_meanL, m_meanR, m_nColumns);
  }
  ::EndPaint(m_hWnd, &ps);
}
