// Menus: menu handles, items and popup menus tracked in a modal loop.
#pragma once

#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"
