// Ids of the skinned button tests' resource module, shared by its script and the tests.
#pragma once

#define IDI_IN 201
#define IDI_OUT 202
#define IDI_SMALL 203
#define IDB_FACE 301
#define IDB_FACE_OUT 302
#define IDC_BUTTON_HAND 401  // not IDC_HAND: that is the system's hand cursor
#define IDR_DROP 500
#define ID_FIRST 601
#define ID_SECOND 602
#define IDS_TIP 700
#define IDR_TOOLS 800
