/*
 * Wraps a window in a stage callback that sends it a PN_ANALYSE_PROGRESS notice synchronously,
 * started or ended.
 */
#include "pages/ClipScanNotice.h"

#include "common/PrivateNotify.h"
#include "platform/user/Message.h"

std::function<void(ClipScanStage stage)> ScanNoticesTo(HWND window) {
  return [window](ClipScanStage stage) {
    if (window == nullptr) return;
    const LPARAM detail = stage == ClipScanStage::kStarted ? ANALYSE_STARTED : ANALYSE_ENDED;
    SendMessageA(window, WM_PRIVATE_NOTIFY, PN_ANALYSE_PROGRESS, detail);
  };
}
