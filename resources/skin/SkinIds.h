// Resource ids the skin kit loads by number. Every module that carries the kit lists the pieces it
// uses under these ids; its script includes this file ("../skin/SkinIds.h") and the kit's code
// includes it as "resources/skin/SkinIds.h".
#pragma once

// The program's icon: the skinned caption falls back on it.
#define IDI_SKIN_PROGRAM 128

// The skinned list's header and scroll-bar artwork (the images beside this file).
#define IDB_SKIN_LIST_LEFT 129          // 26 x 12
#define IDB_SKIN_LIST_RIGHT 133         // 26 x 12
#define IDB_SKIN_LIST_HTRACK 134        // 1 x 12
#define IDB_SKIN_LIST_HTHUMB 135        // 26 x 12
#define IDB_SKIN_LIST_CORNER 136        // 11 x 11
#define IDB_SKIN_LIST_DOWN 137          // 12 x 26
#define IDB_SKIN_LIST_VTRACK 138        // 12 x 1
#define IDB_SKIN_LIST_VTHUMB 139        // 12 x 26
#define IDB_SKIN_LIST_TOP_CAP 140       // 12 x 23, drawn 12 x 16
#define IDB_SKIN_LIST_UP 141            // 12 x 26
#define IDB_SKIN_LIST_HEADER_EDGE 142   // 4 x 23
#define IDB_SKIN_LIST_HEADER_FACE 143   // 1 x 23

// The dialog tab control's icons of its first four tabs, in tab order.
#define IDI_SKIN_TAB_1 145
#define IDI_SKIN_TAB_2 156
#define IDI_SKIN_TAB_3 147
#define IDI_SKIN_TAB_4 150

// The bitmap frame: client tile, edges and three-state caption buttons.
#define IDB_SKIN_FRAME_CLIENT 157
#define IDB_SKIN_FRAME_CAPTION 158
#define IDB_SKIN_FRAME_LEFT 159
#define IDB_SKIN_FRAME_RIGHT 160
#define IDB_SKIN_FRAME_BOTTOM 161
#define IDB_SKIN_FRAME_MENU 163
#define IDB_SKIN_FRAME_MAXIMISE 164
#define IDB_SKIN_FRAME_CLOSE 173

// The skinned frame's own system menu and its commands.
#define IDR_SKIN_SYSMENU 3059
#define ID_SKIN_RESTORE 32771
#define ID_SKIN_RESIZE 32772
#define ID_SKIN_MINIMISE 32773
#define ID_SKIN_MAXIMISE 32774
#define ID_SKIN_CHANGE_SKIN 32775
#define ID_SKIN_CLOSE 32776
#define ID_SKIN_ABOUT 32777
