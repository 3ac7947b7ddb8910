/*
 * Keeps one parsed ResourceTable per module handle and answers Win32-style resource calls from it.
 * AfxRegisterModuleResources reads a module's script under the program folder and stores its table
 * under g_lock. Table finds that table, and the first time the program module is asked for, it
 * also loads the program's own script. The loaders go through Table and ResourceKey, then read
 * image files or build menus. Module state is a per-thread override of one program-wide
 * AFX_MODULE_STATE, whose resource handle decides where AfxFindResourceHandle looks first.
 */
#include "platform/afx/Resources.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Module.h"
#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageFile.h"
#include "platform/user/Menu.h"

namespace {

// One module handle and its table; the shared_ptr lets a replaced table move to g_retired instead
// of being freed.
struct Registered {
  HINSTANCE module;
  std::shared_ptr<const ResourceTable> table;
};

// Tables are never changed once registered, only replaced, so a pointer handed out stays valid
// while the module stays registered.
std::mutex g_lock;
std::vector<Registered> g_modules;
// Tables that were replaced or unregistered are kept here, so raw pointers returned earlier by
// Table and the lookups below do not dangle.
std::vector<std::shared_ptr<const ResourceTable>> g_retired;
thread_local AFX_MODULE_STATE* t_moduleState = nullptr;  // null: the program's
// Set once the program's own script has been tried, so a missing or broken script is not read
// again on every lookup.
bool g_programTried = false;

// The name passes through PathToNative first; for a module named app the result is <program
// folder>/resources/app/app.rc.
std::string ScriptPath(const char* moduleName) {
  std::string name = PathToNative(moduleName);
  return ProgramFolderUtf8() + "/resources/" + name + "/" + name + ".rc";
}

// Takes the part after the last '/' of the executable's path, or the whole path when it has no
// '/', as the program's module name.
std::string ProgramName() {
  char path[4096] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// Linear search; callers must hold g_lock.
const ResourceTable* FindLocked(HINSTANCE module) {
  for (const Registered& r : g_modules)
    if (r.module == module) return r.table.get();
  return nullptr;
}

// Replaces an existing module's table in place, keeping the old one alive in g_retired, or appends
// a new entry. Callers must hold g_lock.
void RegisterLocked(HINSTANCE module, std::shared_ptr<const ResourceTable> table) {
  for (Registered& r : g_modules) {
    if (r.module == module) {
      g_retired.push_back(std::move(r.table));
      r.table = std::move(table);
      return;
    }
  }
  g_modules.push_back({module, std::move(table)});
}

// A null module means the program. The lock is dropped before AfxRegisterModuleResources because
// that call takes g_lock itself and std::mutex is not recursive. g_programTried is set under the
// lock, so only the first caller starts the load.
const ResourceTable* Table(HINSTANCE module) {
  HINSTANCE program = GetModuleHandleA(nullptr);
  if (module == nullptr) module = program;
  {
    std::lock_guard<std::mutex> g(g_lock);
    if (const ResourceTable* t = FindLocked(module)) return t;
    if (module != program || g_programTried) return nullptr;
    g_programTried = true;
  }
  AfxRegisterModuleResources(program, ProgramName().c_str());
  std::lock_guard<std::mutex> g(g_lock);
  return FindLocked(module);
}

// The file of a named image; a name the module lacks is traced, as its callers only see a null handle.
const std::string* FindPath(const std::map<std::string, std::string>& map, LPCSTR name, const char* kind) {
  auto it = map.find(ResourceKey(name));
  if (it != map.end()) return &it->second;
  ORV_TRACE_WARN("resource", "no %s %s", kind, ResourceKey(name).c_str());
  return nullptr;
}

// Maps a numeric resource type to the table that holds that kind; string-named types and unlisted
// ids are never found.
bool Has(const ResourceTable& t, LPCSTR name, LPCSTR type) {
  ULONG_PTR kind = reinterpret_cast<ULONG_PTR>(type);
  std::string key = ResourceKey(name);
  switch (kind) {
    case 1:
    case 12:
      return t.cursors.count(key) != 0;
    case 2:
      return t.bitmaps.count(key) != 0;
    case 3:
    case 14:
      return t.icons.count(key) != 0;
    case 4:
      return t.menus.count(key) != 0;
    case 5:
      return t.dialogs.count(key) != 0;
    case 241:
      return t.toolbars.count(key) != 0;
    case 6: {
      // String resources are blocks of 16 ids named (id / 16) + 1.
      ULONG_PTR block = reinterpret_cast<ULONG_PTR>(name);
      // Only integer names from 1 up are valid blocks. Id 37 is in block 37 / 16 + 1 = 3, which
      // covers ids 32 to 47, so lower_bound finds the first id of at least 32 and checks that it
      // is below 48.
      if ((block >> 16) != 0 || block == 0) return false;
      auto it = t.strings.lower_bound(static_cast<UINT>((block - 1) * 16));
      return it != t.strings.end() && it->first < block * 16;
    }
    default:
      return false;
  }
}

// Each popup's submenu is filled before it is appended to its parent, recursing through the
// template; separators pass no text.
void AppendItems(HMENU menu, const MenuItemTemplate& parent) {
  for (const MenuItemTemplate& item : parent.items) {
    if (item.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      AppendItems(sub, item);
      AppendMenuA(menu, item.flags, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
    } else {
      AppendMenuA(menu, item.flags, item.id, item.flags & MF_SEPARATOR ? nullptr : item.text.c_str());
    }
  }
}

bool StringHook(HINSTANCE module, UINT id, std::string& text) {
  // With no module given, the string's block picks the module, so id 37 searches for block 3 among
  // the modules.
  if (module == nullptr) module = AfxFindResourceHandle(MAKEINTRESOURCE(id / 16 + 1), RT_STRING);
  const ResourceTable* t = Table(module);
  if (t == nullptr) return false;
  auto it = t->strings.find(id);
  if (it == t->strings.end()) return false;
  text = it->second;
  return true;
}

// Runs during static initialization, so StringHook is installed with SetLoadStringHook before any
// later code runs.
const bool g_hookInstalled = [] {
  SetLoadStringHook(StringHook);
  return true;
}();

}  // namespace

BOOL AfxRegisterModuleResources(HINSTANCE module, const char* moduleName) {
  return AfxRegisterModuleResources(module, moduleName, nullptr);
}

// The whole script is parsed before g_lock is taken, so parsing never blocks lookups, and a failed
// load leaves any earlier table for the module in place. why receives the parse error when it is
// given.
BOOL AfxRegisterModuleResources(HINSTANCE module, const char* moduleName, std::string* why) {
  if (module == nullptr || moduleName == nullptr || *moduleName == '\0') return FALSE;
  auto table = std::make_shared<ResourceTable>();
  std::string error;
  if (!LoadResourceScript(ScriptPath(moduleName), *table, error)) {
    ORV_TRACE_ERROR("resource", "script of %s not loaded: %s", moduleName, error.c_str());
    if (why != nullptr) *why = error;
    return FALSE;
  }
  std::lock_guard<std::mutex> g(g_lock);
  RegisterLocked(module, std::move(table));
  return TRUE;
}

std::string AfxResourceScriptPath(const char* moduleName) { return ScriptPath(moduleName); }

// Does nothing for a module that was never registered; the removed table goes to g_retired.
void AfxUnregisterModuleResources(HINSTANCE module) {
  std::lock_guard<std::mutex> g(g_lock);
  for (auto it = g_modules.begin(); it != g_modules.end(); ++it) {
    if (it->module == module) {
      g_retired.push_back(std::move(it->table));
      g_modules.erase(it);
      return;
    }
  }
}

const ResourceTable* AfxModuleResources(HINSTANCE module) {
  return Table(module);
}

// One state for the whole program, used by every thread that has no override.
AFX_MODULE_STATE* AfxGetAppModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

AFX_MODULE_STATE* AfxGetModuleState() {
  return t_moduleState != nullptr ? t_moduleState : AfxGetAppModuleState();
}

// Returns the state in effect before the call, the app state included, so callers can restore it;
// passing null returns the thread to the app state.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  t_moduleState = state;
  return previous;
}

// Falls back to the program's own handle when no instance handle was set.
HINSTANCE AfxGetInstanceHandle() {
  std::lock_guard<std::mutex> g(g_lock);
  HINSTANCE instance = AfxGetModuleState()->m_hCurrentInstanceHandle;
  return instance != nullptr ? instance : GetModuleHandleA(nullptr);
}

// AfxGetInstanceHandle is called before g_lock is taken because it locks g_lock itself.
HINSTANCE AfxGetResourceHandle() {
  HINSTANCE instance = AfxGetInstanceHandle();
  std::lock_guard<std::mutex> g(g_lock);
  HINSTANCE resources = AfxGetModuleState()->m_hCurrentResourceHandle;
  return resources != nullptr ? resources : instance;
}

void AfxSetResourceHandle(HINSTANCE module) {
  std::lock_guard<std::mutex> g(g_lock);
  AfxGetModuleState()->m_hCurrentResourceHandle = module;
}

// Searches the current resource module, then the program, then every registered module in
// registration order, and returns the current handle when none has the resource. Table is called
// without g_lock held because it may load the program's script.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  HINSTANCE current = AfxGetResourceHandle();
  HINSTANCE program = GetModuleHandleA(nullptr);
  for (HINSTANCE m : {current, program}) {
    const ResourceTable* t = Table(m);
    if (t != nullptr && Has(*t, name, type)) return m;
  }
  std::lock_guard<std::mutex> g(g_lock);
  for (const Registered& r : g_modules)
    if (Has(*r.table, name, type)) return r.module;
  return current;
}

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type) {
  const ResourceTable* t = Table(module);
  if (t == nullptr || !Has(*t, name, type)) return nullptr;
  // Any non-null value will do: nothing reads resource data through it.
  return reinterpret_cast<HRSRC>(const_cast<ResourceTable*>(t));
}

// Copies at most bufferMax - 1 bytes and always terminates. With bufferMax 4 and text "hello" the
// buffer holds "hel" and 3 is returned; a missing string returns 0 and leaves the buffer empty.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax <= 0) return 0;
  buffer[0] = '\0';
  std::string text;
  if (!StringHook(module, id, text)) return 0;
  int n = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(bufferMax - 1)));
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

// Each call loads a new bitmap from its file.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  const std::string* path = t == nullptr ? nullptr : FindPath(t->bitmaps, name, "bitmap");
  return path == nullptr ? nullptr : GdiLoadBitmapFile(path->c_str());
}

// Callers of LoadIcon never free what it returns, so each icon file is loaded once and shared.
HICON LoadIconA(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  const std::string* path = t == nullptr ? nullptr : FindPath(t->icons, name, "icon");
  if (path == nullptr) return nullptr;
  static std::mutex lock;
  static std::map<std::string, HICON> shared;
  std::lock_guard<std::mutex> g(lock);
  // The cache is keyed by file path, so two icon names that share a file share one handle. A
  // failed load leaves a null entry, which is retried on the next call.
  HICON& icon = shared[*path];
  if (icon == nullptr) {
    icon = GdiLoadIconFile(path->c_str());
    if (icon != nullptr) GdiMarkIconShared(icon);
  }
  return icon;
}

// An icon of its own, which the caller destroys.
static HICON LoadOwnIcon(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  const std::string* path = t == nullptr ? nullptr : FindPath(t->icons, name, "icon");
  return path == nullptr ? nullptr : GdiLoadIconFile(path->c_str());
}

// Cursors come from the cursors table but load through the icon file loader, freshly on each call.
HCURSOR AfxLoadModuleCursor(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  const std::string* path = t == nullptr ? nullptr : FindPath(t->cursors, name, "cursor");
  return path == nullptr ? nullptr : GdiLoadIconFile(path->c_str());
}

HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT flags) {
  // With LR_LOADFROMFILE the name is a file path and integer names are refused; every type other
  // than IMAGE_BITMAP loads as an icon file. The requested sizes are ignored on every path.
  if (flags & LR_LOADFROMFILE) {
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    std::string path = PathToNative(name);
    if (type == IMAGE_BITMAP) return GdiLoadBitmapFile(path.c_str());
    return GdiLoadIconFile(path.c_str());
  }
  if (type == IMAGE_BITMAP) return LoadBitmapA(module, name);
  // LR_SHARED picks the shared icon that is never freed; otherwise the caller gets an icon of its
  // own.
  if (type == IMAGE_ICON) return (flags & LR_SHARED) ? LoadIconA(module, name) : LoadOwnIcon(module, name);
  if (type == IMAGE_CURSOR) return AfxLoadModuleCursor(module, name);
  return nullptr;
}

// The returned pointer points into the module's table, which g_retired keeps alive even after the
// table is replaced.
const DialogTemplate* AfxFindDialogTemplate(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  if (t == nullptr) return nullptr;
  auto it = t->dialogs.find(ResourceKey(name));
  if (it != t->dialogs.end()) return &it->second;
  ORV_TRACE_ERROR("resource", "no dialog template %s", ResourceKey(name).c_str());
  return nullptr;
}

// Builds a new menu bar from the template on every call; the root's items become the top-level
// entries.
HMENU LoadMenuA(HINSTANCE module, LPCSTR name) {
  const ResourceTable* t = Table(module);
  if (t == nullptr) return nullptr;
  auto it = t->menus.find(ResourceKey(name));
  if (it == t->menus.end()) {
    ORV_TRACE_WARN("resource", "no menu %s", ResourceKey(name).c_str());
    return nullptr;
  }
  HMENU menu = CreateMenu();
  AppendItems(menu, it->second);
  return menu;
}
