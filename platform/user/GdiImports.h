// The drawing calls the window manager makes (not a public header).
#pragma once

#include "platform/gdi/Gdi.h"
