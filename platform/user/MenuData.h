// The objects behind menu handles, shared by the menu calls and the popup tracker.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/Menu.h"

namespace user {

struct MenuItem {
  UINT type = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_OWNERDRAW, MF_BITMAP, MFT_RADIOCHECK, breaks
  UINT state = 0;         // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
  UINT id = 0;
  HMENU sub = nullptr;
  std::string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
};

struct MenuObj {
  bool popup = true;
  std::vector<MenuItem> items;
};

std::recursive_mutex& MenuLock();
MenuObj* FindMenu(HMENU h);
// The item `item` of `menu` by position or by command (searching submenus); sets *owner to the
// menu holding it.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, int* index = nullptr);

}  // namespace user
