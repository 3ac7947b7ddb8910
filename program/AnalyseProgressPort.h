// The analysis pop-up as the clip scans see it: their progress goes to the pop-up the main window
// opened on PN_ANALYSE_PROGRESS 10, if it is open.
#pragma once

#include "clips/ScanProgressPort.h"
#include "platform/base/Types.h"

// The pop-up's bar and file label while it is open; both null while it is not.
struct AnalysePopupControls {
  HWND bar = nullptr;
  HWND fileLabel = nullptr;
};

// The main window's pop-up tells the scans how to find it when one is made; until then none is open.
using AnalysePopupFinder = AnalysePopupControls (*)();
void SetAnalysePopupFinder(AnalysePopupFinder finder);
AnalysePopupControls FindAnalysePopup();

// The one port every page hands its scans; it finds the pop-up when called.
ScanProgressPort* AnalyseProgressPort();
