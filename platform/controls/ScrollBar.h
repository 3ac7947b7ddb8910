// The scroll bar control.
#pragma once

#include "platform/controls/ControlConstants.h"
#include "platform/user/ScrollInfo.h"

#define WC_SCROLLBAR "ScrollBar"

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

namespace controls {
void RegisterScrollBarClass();
}
