#include "platform/afx/Menu.h"

#include <map>
#include <memory>

#include "platform/afx/Resources.h"
#include "platform/base/Module.h"

CMenu* CMenu::FromHandle(HMENU menu) {
  struct Unowned {
    void operator()(CMenu* m) const {
      m->Detach();
      delete m;
    }
  };
  thread_local std::map<HMENU, std::unique_ptr<CMenu, Unowned>> wrappers;
  if (menu == nullptr) return nullptr;
  auto& slot = wrappers[menu];
  if (!slot) slot.reset(new CMenu);
  slot->m_hMenu = menu;
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu != nullptr || menu == nullptr) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::LoadMenu(UINT id) {
  return LoadMenu(MAKEINTRESOURCE(id));
}

BOOL CMenu::LoadMenu(LPCSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
  HMENU menu = ::LoadMenuA(module, name);
  if (menu == nullptr) menu = ::LoadMenuA(GetModuleHandleA(nullptr), name);
  if (Attach(menu)) return TRUE;
  if (menu != nullptr) ::DestroyMenu(menu);
  return FALSE;
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  char buf[512] = {0};
  int n = ::GetMenuStringA(m_hMenu, id, buf, sizeof buf, flags);
  text = buf;
  return n;
}
