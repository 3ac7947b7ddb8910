// A clip scan's start and end as the main window hears them.
#pragma once

#include <functional>

#include "clips/ClipScanState.h"
#include "platform/base/Types.h"

// PN_ANALYSE_PROGRESS 10 at the start and 11 at the end, sent to window (nothing when it is null):
// the scan thread waits until the window has handled each.
std::function<void(ClipScanStage stage)> ScanNoticesTo(HWND window);
