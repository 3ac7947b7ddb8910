#include "platform/afx/WndClass.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/afx/Wnd.h"
#include "platform/base/Module.h"
#include "platform/user/Window.h"

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static std::set<std::string> names;
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  std::lock_guard<std::mutex> g(lock);
  auto it = names.find(name);
  if (it != names.end()) return it->c_str();
  WNDCLASSA wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  WNDCLASSA existing{};
  if (!RegisterClassA(&wc) && !GetClassInfoA(wc.hInstance, name, &existing)) return nullptr;
  return names.insert(name).first->c_str();
}
