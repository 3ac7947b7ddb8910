// The level display of the tool window: a skinned label that shows its welcome text until the first
// block is drawn, then the level strip of the last block that passed. The processing thread hands
// the levels over and asks for a repaint; it never waits for the window's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/LevelDisplay.h"
#include "skin/controls/SkinLabel.h"

class CVoiceLevelLabel : public CSkinLabel {
 public:
  // Takes the strip's size from the label; on the window's thread.
  void MeasureStrip();
  // The size measured last; from any thread.
  bool StripSize(int* width, int* height) const;
  // From the processing thread.
  void TakeLevels(const LevelDisplay& levels);
  bool ShowsLevels() const;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  mutable std::mutex mutex_;
  bool hasLevels_ = false;
  int columns_ = 0;
  std::uint8_t left_[LevelDisplay::kMaxColumns] = {};
  std::uint8_t right_[LevelDisplay::kMaxColumns] = {};
};
