// Putting the skinned frame on one of the program's dialogs.
#pragma once

#include "skin/windows/SkinDialog.h"
#include "skin/windows/SkinFrame.h"

// Attaches the frame the first time (pending is then cleared), its close and menu buttons
// reporting to the dialog when notify is set, and restyles it. The frame's caption is taller than
// the template's, so the window grows to keep the client area the template asked for. A notify
// frame paints its outer edge in the key colour, so the dialog takes that colour key: without it
// the edge showed bright green on the production dialogs.
void AttachSkinFrameOnce(CSkinFrame& frame, CSkinDialog& dialog, BOOL& pending, bool notify);
