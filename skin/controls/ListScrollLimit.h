// The furthest position a list can scroll to in one direction: its range less a page.
#pragma once

#include <algorithm>

#include "platform/Platform.h"

inline int ListScrollLimit(HWND list, int bar) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (list == nullptr || !GetScrollInfo(list, bar, &si)) return 0;
  int page = std::max(0, static_cast<int>(si.nPage) - 1);
  return std::max(0, si.nMax - page - si.nMin);
}
