#include "shell/app/AnalyseProgressPort.h"

#include "platform/Platform.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/Globals.h"

namespace {

// Called on the scan's thread: the pop-up's controls change through messages, which their own
// thread handles.
class PopupProgress : public ScanProgressPort {
 public:
  void Start(const char* sourcePath, std::int64_t total) override {
    if (g_pAnalyseDlg == nullptr) return;
    const HWND label = g_pAnalyseDlg->FileLabel().m_hWnd;
    ::SendMessageA(g_pAnalyseDlg->Progress().m_hWnd, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
    ::SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sourcePath));
    ::InvalidateRect(label, nullptr, TRUE);
  }
  void Advance(std::int64_t done) override {
    if (g_pAnalyseDlg != nullptr) ::SendMessageA(g_pAnalyseDlg->Progress().m_hWnd, PBM_SETPOS, static_cast<WPARAM>(done), 0);
  }
};

}  // namespace

ScanProgressPort* AnalyseProgressPort() {
  static PopupProgress port;
  return &port;
}
