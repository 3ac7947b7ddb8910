// Ids of the progress bar, slider, segment display and dialog tab tests' resource module, shared
// by its script and the tests.
#pragma once

#define IDD_HOST 3000
#define IDD_PAGE_A 3001
#define IDD_PAGE_B 3002
#define IDD_PAGE_C 3003
#define IDC_PAGE_LABEL 3010
