// The paint of a minimised dialog: its icon, centred in the client area over the icon
// background.
#pragma once

#include "platform/afx/Wnd.h"

PLATFORM_API void PaintMinimizedIcon(CWnd& window, HICON icon);
