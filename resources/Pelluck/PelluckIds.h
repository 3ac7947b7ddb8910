// Ids of the updater's resources, shared by its script (Pelluck.rc) and its code.
#pragma once

#define IDM_ABOUTBOX 0x0010  // the about item of the system menu
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_UPDATER 102
#define IDR_MAINFRAME 128
#define IDC_COUNTDOWN 1000
