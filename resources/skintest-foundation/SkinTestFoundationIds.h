// Ids of the control gallery's resource module, shared by its script and the gallery test.
#pragma once

#define IDD_GALLERY_PAGE_A 3101
#define IDD_GALLERY_PAGE_B 3102
#define IDD_GALLERY_PAGE_C 3103
#define IDC_GALLERY_PAGE_TEXT 3110
#define IDI_GALLERY_IN 3201
#define IDI_GALLERY_OUT 3202
