// Ids of the skinned dialog and frame tests' resource module, shared by its script and the tests.
#pragma once

// Names the kit's ids; the script includes "../skin/SkinIds.h" before this header.
#include "resources/skin/SkinIds.h"

#define IDD_FULL 100    // every caption box, resizable, two edit fields
#define IDD_PLAIN 101   // caption and close only
#define IDD_CLIENT 102  // a bare popup
#define IDC_FIRST 1001
#define IDC_SECOND 1002
#define IDB_TILE 201     // 16 x 16, red marker pixel at (0, 0), blue elsewhere
#define IDB_BIG 202      // 200 x 200, yellow marker at (0, 0), green elsewhere
#define IDR_SYSTEM IDR_SKIN_SYSMENU  // the system menu the frame skin loads
