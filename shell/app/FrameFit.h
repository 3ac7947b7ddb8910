// Attaching the skinned frame trades the template's caption for the frame's taller one; growing
// the window by the difference keeps the client area the template asked for.
#pragma once

#include "platform/Platform.h"

void GrowToClientSize(CWnd& window, SIZE client);
