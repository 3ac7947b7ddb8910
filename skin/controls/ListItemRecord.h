// What the skinned list keeps for each row (its item data points here) and the item-state masks
// with which rows are counted, found and changed.
#pragma once

#include <vector>

#include "platform/base/Types.h"

struct ListItemRecord {
  LPARAM userValue = 0;               // the item data the inserting call gave
  std::vector<COLORREF> textColours;  // one per column
  std::vector<COLORREF> bkColours;    // one per column
};

// Combinable masks; 1 matches every item.
enum ListItemState : DWORD {
  kListAnyItem = 0x01,
  kListSelected = 0x02,
  kListNotSelected = 0x04,
  kListChecked = 0x08,
  kListNotChecked = 0x10,
  kListFocused = 0x20,
  kListNotFocused = 0x40,
};
