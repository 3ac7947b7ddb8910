// Ids of the tab control, label, link label and colour combo box tests' resource module, shared by
// its script and the tests.
#pragma once

#define IDB_TAB_SELECTED 1
#define IDB_TAB_NORMAL 2
#define IDB_TILE 3

#define IDD_LINKS 100
#define IDC_LINK 1001
#define IDC_LINK_EMPTY 1002
#define IDC_LINK_CENTER 1003

#define IDD_TABS 200
#define IDC_TABS 2001
#define IDD_PAGE_A 210
#define IDC_PAGE_A_EDIT 2101
#define IDD_PAGE_B 211
#define IDC_PAGE_B_EDIT 2111

#define IDD_LABELS 300
#define IDC_LABEL 3001
#define IDC_LABEL_CENTER 3002
#define IDC_LABEL_GROUP 3003

#define IDD_COMBOS 400
#define IDC_COMBO 4001
#define IDC_COMBO_EDIT 4002
