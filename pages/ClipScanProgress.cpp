#include "pages/ClipScanProgress.h"

#include <algorithm>
#include <limits>

#include "platform/Platform.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/Globals.h"

namespace {

// The bar counts in int: a total beyond it is scaled down.
int BarValue(std::int64_t value, std::int64_t total) {
  constexpr std::int64_t kMost = std::numeric_limits<int>::max();
  if (total <= kMost) return static_cast<int>(std::clamp<std::int64_t>(value, 0, kMost));
  return static_cast<int>(value / (total / kMost + 1));
}

}  // namespace

void CClipScanProgress::Start(const char* sourcePath, std::int64_t total) {
  total_ = total;
  CAnalyseProgressDlg* dialog = g_pAnalyseDlg;
  if (dialog == nullptr) return;
  ::SendMessageA(dialog->Progress().m_hWnd, PBM_SETRANGE32, 0, BarValue(total, total));
  ::SendMessageA(dialog->FileLabel().m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sourcePath));
  ::InvalidateRect(dialog->FileLabel().m_hWnd, nullptr, TRUE);
}

void CClipScanProgress::Advance(std::int64_t done) {
  CAnalyseProgressDlg* dialog = g_pAnalyseDlg;
  if (dialog == nullptr) return;
  ::SendMessageA(dialog->Progress().m_hWnd, PBM_SETPOS, static_cast<WPARAM>(BarValue(done, total_)), 0);
}
