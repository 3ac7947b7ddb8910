// Messages of the skinned report-view list to its parent window.
#pragma once

#include "platform/user/UserConstants.h"

constexpr UINT WM_LIST_CHECKED = WM_APP + 10000;  // wParam item, lParam the mouse message
constexpr UINT WM_LIST_SORTED = WM_APP + 10001;   // wParam column, lParam 1 ascending / 0 descending
constexpr UINT WM_LIST_EDITED = WM_APP + 10002;   // wParam item, lParam subitem
