// The display label of the effects window. It shows its caption until the engine hands over the
// levels of a processed block; from then on it paints the level strip from the last levels. The
// engine hands them over on its own thread, so they are copied under a lock and the label only
// invalidates itself there.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/LevelDisplay.h"
#include "skin/controls/SkinLabel.h"

class CFxLevelLabel : public CSkinLabel {
 public:
  // Measures the strip as the engine draws it; called on the window's thread.
  void Measure();
  // Processing thread: the size to average a block for; false before Measure or without a window.
  bool StripSize(int* width, int* height) const;
  // Processing thread.
  void TakeLevels(const LevelDisplay& levels);
  // Back to the caption until the next levels arrive.
  void ClearLevels();
  bool HasLevels() const;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::atomic<HWND> m_hStrip{nullptr};
  std::atomic<int> m_nWidth{0};
  std::atomic<int> m_nHeight{0};
  mutable std::mutex m_lock;
  int m_nColumns = 0;
  std::uint8_t m_meanL[LevelDisplay::kMaxColumns] = {};
  std::uint8_t m_meanR[LevelDisplay::kMaxColumns] = {};
};
