// Ids of the owner-drawn menu and toolbar tests' resource module, shared by its script and the tests.
#pragma once

#define IDR_POPUP 300
#define IDR_TOOLBAR 400
#define IDR_NOBITMAP 401
#define ID_OPEN 301
#define ID_SAVE 302
#define ID_SAVEALL 303
#define ID_DISABLED 305
#define ID_CHECKED 306
#define ID_ABOUT 311
#define ID_HELP 312

// Templates checked in their binary form.
#define IDR_NESTED 320
#define IDR_EMPTY_POPUP 321
#define ID_NESTED_X 5
#define ID_NESTED_Y 6
