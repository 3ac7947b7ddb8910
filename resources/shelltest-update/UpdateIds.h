// Ids of the update dialog and the program's version string.
#pragma once

#define IDS_PROGRAM_VERSION 103
#define IDB_NOTICE_BACK 195
#define IDD_UPDATE 186
#define IDC_UPDATE_UPGRADE 1001
#define IDC_UPDATE_GIVE_UP 1002
#define IDC_UPDATE_PROGRESS 1006
#define IDC_UPDATE_TEXT 1007
#define IDC_UPDATE_SKIP 1020
