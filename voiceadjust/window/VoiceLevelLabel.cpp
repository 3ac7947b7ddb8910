/*
 * Keeps the strip size in atomics that any thread may read, and guards the level columns with a
 * mutex shared by TakeLevels on the processing thread and OnPaint on the window's thread.
 * TakeLevels copies both channels under the lock, then asks for a repaint without erasing. OnPaint
 * copies them out under the lock and draws outside it. Until levels first arrive, the base label
 * paints itself.
 */
#include "voiceadjust/window/VoiceLevelLabel.h"

#include <cstring>

#include "voiceadjust/window/LevelStripPainter.h"

BEGIN_MESSAGE_MAP(CVoiceLevelLabel, CSkinLabel)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CVoiceLevelLabel::MeasureStrip() {
  CRect client;
  GetClientRect(&client);
  width_.store(client.right - client.left);
  // Height is one row larger than the client rectangle: top 0 and bottom 40 give 41.
  height_.store(client.bottom - client.top + 1);
}

bool CVoiceLevelLabel::StripSize(int* width, int* height) const {
  *width = width_.load();
  *height = height_.load();
  // False until MeasureStrip has seen a non-empty client area.
  return *width > 0 && *height > 0;
}

void CVoiceLevelLabel::TakeLevels(const LevelDisplay& levels) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    columns_ = levels.columns();
    std::memcpy(left_, levels.means(0), static_cast<size_t>(columns_));
    std::memcpy(right_, levels.means(1), static_cast<size_t>(columns_));
    hasLevels_ = true;
  }
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CVoiceLevelLabel::ShowsLevels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hasLevels_;
}

void CVoiceLevelLabel::OnPaint() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!hasLevels_) {
    lock.unlock();
    CSkinLabel::OnPaint();
    return;
  }
  std::uint8_t left[LevelDisplay::kMaxColumns], right[LevelDisplay::kMaxColumns];
  const int columns = columns_;
  std::memcpy(left, left_, static_cast<size_t>(columns));
  std::memcpy(right, right_, static_cast<size_t>(columns));
  // The lock is dropped before drawing, so TakeLevels is never held up by painting.
  lock.unlock();
  CPaintDC dc(this);
  int width = 0, height = 0;
  StripSize(&width, &height);
  PaintLevelStrip(dc.GetSafeHdc(), width, height, left, right, columns);
}
