// Menu handles and items.
#include "platform/user/Menu.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/user/MenuData.h"

namespace user {

namespace {

std::map<HMENU, std::unique_ptr<MenuObj>>& Menus() {
  static auto* m = new std::map<HMENU, std::unique_ptr<MenuObj>>;
  return *m;
}

HMENU NewMenu(bool popup) {
  static ULONG_PTR next = 0x4000;
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  next += 4;
  auto h = reinterpret_cast<HMENU>(next);
  auto m = std::make_unique<MenuObj>();
  m->popup = popup;
  Menus()[h] = std::move(m);
  return h;
}

// Fills an item from the classic flags and the id-or-popup and text arguments.
void FromFlags(MenuItem& it, UINT flags, UINT_PTR idOrPopup, LPCSTR item) {
  it.type =
      flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  it.sub = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(idOrPopup) : nullptr;
  it.id = (flags & MF_POPUP) ? 0 : static_cast<UINT>(idOrPopup);
  it.text.clear();
  it.data = 0;
  it.bitmap = nullptr;
  if (flags & MF_OWNERDRAW)
    it.data = reinterpret_cast<ULONG_PTR>(item);
  else if (flags & MF_BITMAP)
    it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(item));
  else if (!(flags & MF_SEPARATOR) && item != nullptr)
    it.text = item;
}

// Submenus may not contain the menu they hang from: that would make every walk endless.
bool Contains(HMENU root, HMENU target, int depth = 0) {
  if (root == target) return true;
  MenuObj* m = FindMenu(root);
  if (m == nullptr || depth > 32) return false;
  for (const MenuItem& it : m->items)
    if (it.sub && Contains(it.sub, target, depth + 1)) return true;
  return false;
}

bool Insert(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR item) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuObj* m = FindMenu(menu);
  if (m == nullptr) return false;
  if ((flags & MF_POPUP) &&
      (!FindMenu(reinterpret_cast<HMENU>(idOrPopup)) || Contains(reinterpret_cast<HMENU>(idOrPopup), menu)))
    return false;
  MenuItem it;
  FromFlags(it, flags, idOrPopup, item);
  size_t at = m->items.size();
  if (position != static_cast<UINT>(-1)) {
    HMENU holder = nullptr;
    int index = -1;
    if (FindMenuItem(menu, position, flags & MF_BYPOSITION, &holder, &index)) {
      m = FindMenu(holder);
      at = static_cast<size_t>(index);
    }
  }
  m->items.insert(m->items.begin() + static_cast<long>(at), it);
  return true;
}

bool Remove(HMENU menu, UINT position, UINT flags, bool destroySub) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  HMENU holder = nullptr;
  int index = -1;
  if (!FindMenuItem(menu, position, flags, &holder, &index)) return false;
  MenuObj* m = FindMenu(holder);
  HMENU sub = m->items[static_cast<size_t>(index)].sub;
  m->items.erase(m->items.begin() + index);
  if (destroySub && sub) DestroyMenu(sub);
  return true;
}

}  // namespace

std::recursive_mutex& MenuLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

MenuObj* FindMenu(HMENU h) {
  auto& all = Menus();
  auto it = all.find(h);
  return it == all.end() ? nullptr : it->second.get();
}

MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner, int* index) {
  MenuObj* m = FindMenu(menu);
  if (m == nullptr) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = menu;
    if (index) *index = static_cast<int>(item);
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.sub) {
      if (MenuItem* found = FindMenuItem(it.sub, item, flags, owner, index)) return found;
    } else if (it.id == item && !(it.type & MF_SEPARATOR)) {
      if (owner) *owner = menu;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  return nullptr;
}

}  // namespace user

using namespace user;

HMENU CreateMenu() {
  return NewMenu(false);
}
HMENU CreatePopupMenu() {
  return NewMenu(true);
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  return FindMenu(menu) != nullptr;
}

BOOL DestroyMenu(HMENU menu) {
  std::unique_ptr<MenuObj> gone;
  {
    std::lock_guard<std::recursive_mutex> g(MenuLock());
    auto it = Menus().find(menu);
    if (it == Menus().end()) return FALSE;
    gone = std::move(it->second);
    Menus().erase(it);
  }
  for (const MenuItem& it : gone->items)
    if (it.sub) DestroyMenu(it.sub);
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR item) {
  return Insert(menu, static_cast<UINT>(-1), flags, idOrPopup, item);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR item) {
  return Insert(menu, position, flags, idOrPopup, item);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR item) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, position, flags);
  if (it == nullptr) return FALSE;
  HMENU oldSub = it->sub;
  FromFlags(*it, flags, idOrPopup, item);
  if (oldSub && oldSub != it->sub) DestroyMenu(oldSub);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return Remove(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuObj* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (it == nullptr || it->sub) return static_cast<UINT>(-1);
  return (it->type & MF_SEPARATOR) ? 0 : it->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return it ? it->sub : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, flags);
  if (it == nullptr) return 0;
  if (text == nullptr || maxCount <= 0) return static_cast<int>(it->text.size());
  size_t n = std::min(it->text.size(), static_cast<size_t>(maxCount - 1));
  memcpy(text, it->text.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, check);
  if (it == nullptr) return static_cast<DWORD>(-1);
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    MenuItem* it = FindMenuItem(menu, i, flags);
    if (it == nullptr) continue;
    if (i == check) {
      it->state |= MF_CHECKED;
      it->type |= MFT_RADIOCHECK;
      found = true;
    } else {
      it->state &= ~MF_CHECKED;
    }
  }
  return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, enable);
  if (it == nullptr) return -1;
  UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, flags);
  if (it == nullptr) return static_cast<UINT>(-1);
  UINT state = it->type | it->state;
  if (it->sub) {
    MenuObj* sub = FindMenu(it->sub);
    state = (state & 0xFF) | MF_POPUP | ((sub ? static_cast<UINT>(sub->items.size()) : 0u) << 8);
  }
  return state;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuObj* m = FindMenu(menu);
  if (m == nullptr) return FALSE;
  for (MenuItem& it : m->items) it.state &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  MenuItem* it = FindMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (it == nullptr) return FALSE;
  it->state |= MF_DEFAULT;
  return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  if (info == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (it == nullptr) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it->bitmap;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData != nullptr && info->cch > 0) {
      size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
      memcpy(info->dwTypeData, it->text.data(), n);
      info->dwTypeData[n] = '\0';
    }
    info->cch = static_cast<UINT>(it->text.size());
  }
  return TRUE;
}

namespace {

void ApplyInfo(MenuItem& it, LPCMENUITEMINFOA info) {
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.sub = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if (info->fMask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
  bool typeString = (info->fMask & MIIM_TYPE) && !(info->fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP));
  if (((info->fMask & MIIM_STRING) || typeString) && info->dwTypeData != nullptr) it.text = info->dwTypeData;
}

}  // namespace

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (info == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  MenuItem* it = FindMenuItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (it == nullptr) return FALSE;
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu && Contains(info->hSubMenu, menu)) return FALSE;
  ApplyInfo(*it, info);
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (info == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> g(MenuLock());
  if (!Insert(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, 0, "")) return FALSE;
  // The new item sits where `item` was (or last).
  HMENU holder = menu;
  int index = GetMenuItemCount(menu) - 1;
  if (item != static_cast<UINT>(-1)) {
    if (byPosition) {
      index = static_cast<int>(std::min<UINT>(item, static_cast<UINT>(GetMenuItemCount(menu) - 1)));
    } else {
      MenuItem* after = FindMenuItem(menu, item, MF_BYCOMMAND, &holder, &index);
      if (after != nullptr) --index;
    }
  }
  MenuItem* it = FindMenuItem(holder, static_cast<UINT>(index), MF_BYPOSITION);
  if (it == nullptr) return FALSE;
  ApplyInfo(*it, info);
  return TRUE;
}
