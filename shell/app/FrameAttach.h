// Putting the skinned frame on one of the program's dialogs.
#pragma once

#include "skin/windows/SkinFrame.h"

// Attaches the frame the first time (pending is then cleared), its close and menu buttons
// reporting to the dialog when notify is set, and restyles it. The frame's caption is taller than
// the template's, so the window grows to keep the client area the template asked for.
void AttachSkinFrameOnce(CSkinFrame& frame, CDialog& dialog, BOOL& pending, bool notify);
