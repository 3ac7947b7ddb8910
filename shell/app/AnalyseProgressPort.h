// The analysis pop-up as the clip scans see it: their progress goes to the pop-up the main window
// opened on PN_ANALYSE_PROGRESS 10, if it is open.
#pragma once

#include "clips/ScanProgressPort.h"

// The one port every page hands its scans; it finds the pop-up when called.
ScanProgressPort* AnalyseProgressPort();
