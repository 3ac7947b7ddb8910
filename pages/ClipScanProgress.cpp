/*
 * Passes a scan's total and progress to the analysis pop-up's bar and file label, looking the
 * pop-up up on each call and doing nothing while it is absent.
 */
#include "pages/ClipScanProgress.h"

#include <algorithm>
#include <limits>

#include "platform/Platform.h"
#include "program/AnalyseProgressPort.h"

namespace {

// The bar counts in int: a total beyond it is scaled down.
int BarValue(std::int64_t value, std::int64_t total) {
  constexpr std::int64_t kMost = std::numeric_limits<int>::max();
  if (total <= kMost) return static_cast<int>(std::clamp<std::int64_t>(value, 0, kMost));
  // Example: a total of 3,000,000,000 gives divisor 2, so the range and every position are halved
  // alike and stay within int.
  return static_cast<int>(value / (total / kMost + 1));
}

}  // namespace

void CClipScanProgress::Start(const char* sourcePath, std::int64_t total) {
  total_ = total;
  const AnalysePopupControls popup = FindAnalysePopup();
  if (popup.bar == nullptr) return;
  ::SendMessageA(popup.bar, PBM_SETRANGE32, 0, BarValue(total, total));
  ::SendMessageA(popup.fileLabel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sourcePath));
  ::InvalidateRect(popup.fileLabel, nullptr, TRUE);
}

void CClipScanProgress::Advance(std::int64_t done) {
  const AnalysePopupControls popup = FindAnalysePopup();
  if (popup.bar == nullptr) return;
  ::SendMessageA(popup.bar, PBM_SETPOS, static_cast<WPARAM>(BarValue(done, total_)), 0);
}
