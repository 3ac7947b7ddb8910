// Ids of the platform tests' resource module, shared by its script and the tests.
#pragma once

#define IDS_GREETING 201
#define IDS_TWO_LINES 202
#define IDB_STRIPES 300

// The sample dialog and the child page it hosts.
#define IDD_SAMPLE 100
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_PAGE_EDIT 10

// The menu bar.
#define IDR_FILE_MENU 400
#define ID_MENU_OPEN 101
#define ID_MENU_EXIT 102
#define ID_MENU_RECENT 111

// Dialogs of the standard controls.
#define IDD_CONTROLS 110
#define IDC_CONTROLS_TEXT 1101
#define IDC_CONTROLS_COMBO 1102
#define IDC_CONTROLS_CHECK 1103
#define IDD_RADIOS 120
#define IDC_RADIO_ONE 1201
#define IDC_RADIO_TWO 1202
#define IDC_RADIO_THREE 1203
#define IDD_ICONS 130
#define IDC_ICON_NAMED 1301
#define IDC_ICON_MISSING 1302
