// Ids of the tray icon tests' resource module, shared by its script and the tests.
#pragma once

#define IDI_TRAY_A 301
#define IDI_TRAY_B 302
#define IDI_TRAY_C 303
#define IDR_TRAY 310
#define IDS_TRAY_TIP 320
#define ID_TRAY_OPEN 401
#define ID_TRAY_SETTINGS 402
#define ID_TRAY_EXIT 403
