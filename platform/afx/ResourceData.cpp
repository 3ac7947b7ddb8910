#include "platform/afx/ResourceData.h"

#include "platform/base/CodePage.h"
#include "platform/user/Menu.h"

namespace {

void PutWord(std::vector<BYTE>& out, UINT value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

// A popup without items has no item to carry the MF_END of its level, so such a menu has no template.
bool PutMenuLevel(std::vector<BYTE>& out, const MenuItemTemplate& level) {
  for (size_t i = 0; i < level.items.size(); ++i) {
    const MenuItemTemplate& item = level.items[i];
    UINT flags = item.flags & 0xFFFF & ~static_cast<UINT>(MF_END);
    if (i + 1 == level.items.size()) flags |= MF_END;
    PutWord(out, flags);
    if (!(flags & MF_POPUP)) PutWord(out, item.id);
    for (char16_t c : GbToUtf16(item.text)) PutWord(out, c);
    PutWord(out, 0);
    if ((flags & MF_POPUP) && (item.items.empty() || !PutMenuLevel(out, item))) return false;
  }
  return true;
}

}  // namespace

BOOL AfxLoadResourceData(HINSTANCE module, LPCSTR name, LPCSTR type, std::vector<BYTE>& out) {
  out.clear();
  const ResourceTable* t = AfxModuleResources(module);
  if (t == nullptr || name == nullptr) return FALSE;
  std::string key = ResourceKey(name);
  if (type == RT_MENU) {
    auto it = t->menus.find(key);
    if (it == t->menus.end()) return FALSE;
    PutWord(out, 0);
    PutWord(out, 0);
    if (PutMenuLevel(out, it->second)) return TRUE;
    out.clear();
    return FALSE;
  }
  if (type == RT_TOOLBAR) {
    auto it = t->toolbars.find(key);
    if (it == t->toolbars.end()) return FALSE;
    PutWord(out, 1);
    PutWord(out, static_cast<UINT>(it->second.width));
    PutWord(out, static_cast<UINT>(it->second.height));
    PutWord(out, static_cast<UINT>(it->second.ids.size()));
    for (UINT id : it->second.ids) PutWord(out, id);
    return TRUE;
  }
  return FALSE;
}
