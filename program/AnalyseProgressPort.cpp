/*
 * Forwards a scan's progress to the analyse pop-up's bar and file label. The controls are looked
 * up afresh on each call through a finder registered elsewhere. With no finder, or no bar, the
 * calls do nothing.
 */
#include "program/AnalyseProgressPort.h"

#include <atomic>

#include "platform/Platform.h"

namespace {

// Atomic because the scan's thread reads it while another thread may set it.
std::atomic<AnalysePopupFinder> g_finder{nullptr};

// Called on the scan's thread: the pop-up's controls change through messages, which their own
// thread handles.
class PopupProgress : public ScanProgressPort {
 public:
  void Start(const char* sourcePath, std::int64_t total) override {
    const AnalysePopupControls popup = FindAnalysePopup();
    if (popup.bar == nullptr) return;
    ::SendMessageA(popup.bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
    ::SendMessageA(popup.fileLabel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sourcePath));
    ::InvalidateRect(popup.fileLabel, nullptr, TRUE);
  }
  void Advance(std::int64_t done) override {
    const AnalysePopupControls popup = FindAnalysePopup();
    if (popup.bar != nullptr) ::SendMessageA(popup.bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
  }
};

}  // namespace

void SetAnalysePopupFinder(AnalysePopupFinder finder) { g_finder.store(finder); }

AnalysePopupControls FindAnalysePopup() {
  const AnalysePopupFinder finder = g_finder.load();
  return finder != nullptr ? finder() : AnalysePopupControls{};
}

// One shared instance serves every scan.
ScanProgressPort* AnalyseProgressPort() {
  static PopupProgress port;
  return &port;
}
