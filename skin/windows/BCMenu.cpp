// BCMenu: loading, item records, icons and the process-wide state of the menu code. The painting is
// in BCMenuPaint.cpp.
#include "skin/windows/BCMenu.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/afx/ResourceData.h"
#include "platform/base/CodePage.h"
#include "platform/base/Registry.h"
#include "platform/base/SystemInfo.h"
#include "skin/windows/MenuIconBar.h"

namespace {

// Every handle of a BCMenu and of the popups appended to one, with the object behind it when known.
std::map<HMENU, BCMenu*>& KnownMenus() {
  // Allocated on first use and never deleted here, so the map stays usable however late in process
  // shutdown a menu object is destroyed.
  static auto* known = new std::map<HMENU, BCMenu*>;
  return *known;
}

// Icons of every command that got one; the list lives until the process ends.
CImageList* g_pGlobalImages = nullptr;
// Runs alongside g_pGlobalImages: entry i is the command id whose image sits at position i of the
// list, and a raised icon puts the same id at three consecutive positions.
std::vector<UINT_PTR> g_GlobalIds;

// One draw style for XP-themed menus and one for every other case; GetDrawStyle picks between
// them, and style 1 is what IsFlatMenuLook calls the flat look.
int g_nDrawStyleXp = 1;
int g_nDrawStyleOther = 0;
// Read by AddToGlobalImageList: with the flat look it decides whether each icon also gets a faded
// and a shadow copy.
BOOL g_bIcon3D = TRUE;

// A clear high bit in GetVersion's result marks the NT family. A failed GetVersionExA still yields
// 1 for NT and 2 otherwise. For example, NT reporting major 5, minor 1 gives 7, the only code
// IsXpThemedMenu accepts.
int ComputeOSVersionCode() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  DWORD version = GetVersion();
  bool nt = (version & 0x80000000u) == 0;
  if (!GetVersionExA(&info)) return nt ? 1 : 2;
  if (!nt) {
    // The low byte of GetVersion is the major version; a non-NT system below 4 gives 0.
    if ((version & 0xFF) < 4) return 0;
    if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10) return 3;
    if (info.dwMajorVersion == 4 && info.dwMinorVersion == 90) return 4;
    return 2;
  }
  if (info.dwMajorVersion == 4) return 5;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) return 6;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) return 7;
  // Any other NT major/minor pair, such as 6.0, gives 1, the same code as a failed query on NT.
  return 1;
}

// Evaluated once during static initialisation; GetOSVersionCode and IsXpThemedMenu only read it.
const int g_nOSVersionCode = ComputeOSVersionCode();

// Only ASCII A to Z are folded; every other character comes back unchanged, so HandleMenuChar
// matches other letters by exact case.
char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

std::u16string Lower(std::u16string s) {
  for (char16_t& c : s) c = Lower(c);
  return s;
}

// Null text becomes an empty string, so the ANSI overloads pass on an empty wide string rather
// than null.
std::u16string Wide(LPCSTR text) {
  return text != nullptr ? GbToUtf16(text) : std::u16string();
}

// Reads the template's words; every read is checked against the end.
class TemplateReader {
 public:
  explicit TemplateReader(const std::vector<BYTE>& data) : data_(data) {}
  // Little-endian: the bytes 0x34, 0x12 give 0x1234. With fewer than two bytes left it returns
  // false and the position does not move.
  bool Word(WORD& w) {
    if (pos_ + 2 > data_.size()) return false;
    w = static_cast<WORD>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  // Reads UTF-16 units up to and including the zero terminator. If the data ends first, it returns
  // false and s holds the partial text.
  bool Text(std::u16string& s) {
    s.clear();
    for (WORD c = 0;;) {
      if (!Word(c)) return false;
      if (c == 0) return true;
      s.push_back(static_cast<char16_t>(c));
    }
  }

 private:
  // A reference, so the vector must outlive the reader, as it does in LoadMenu where both are
  // locals.
  const std::vector<BYTE>& data_;
  size_t pos_ = 0;
};

}  // namespace

// Run-time class record: the class can be created by name.
const CRuntimeClass* BCMenu::GetThisClass() {
  // Built on the first call; every call returns the same address, which both the registration
  // object below and GetRuntimeClass hand out.
  static const CRuntimeClass record = {"BCMenu", static_cast<int>(sizeof(BCMenu)), &BCMenu::CreateObject,
                                       nullptr};
  return &record;
}
const CRuntimeClass* BCMenu::GetRuntimeClass() const {
  return GetThisClass();
}
CObject* BCMenu::CreateObject() {
  return new BCMenu;
}
// Registers the class record during static initialisation, so creation by name works before any
// BCMenu exists.
static const AfxClassInit g_BCMenuClassInit(BCMenu::GetThisClass());

BCMenu::BCMenu() = default;

BCMenu::~BCMenu() {
  // Releases the records, popup objects and handle-table entries while the object is still whole.
  BCMenu::DestroyMenu();
}

CMenuItemData* BCMenu::GetRecord(int position) const {
  // Out-of-range positions, such as -1 or the record count, give null instead of reading past the
  // list.
  if (position < 0 || position >= GetRecordCount()) return nullptr;
  return m_MenuList[static_cast<size_t>(position)];
}

// ---- process-wide state

void BCMenu::SetDrawStyle(int style) {
  // Sets both styles, so the choice holds whichever way IsXpThemedMenu decides.
  g_nDrawStyleXp = style;
  g_nDrawStyleOther = style;
}

int BCMenu::GetDrawStyle() {
  return IsXpThemedMenu() ? g_nDrawStyleXp : g_nDrawStyleOther;
}

BOOL BCMenu::IsFlatMenuLook() {
  return GetDrawStyle() == 1;
}

void BCMenu::SetIcon3DLook(BOOL raised) {
  g_bIcon3D = raised;
}

BOOL BCMenu::GetIcon3DLook() {
  return g_bIcon3D;
}

int BCMenu::GetOSVersionCode() {
  return g_nOSVersionCode;
}

BOOL BCMenu::IsClassicThemeActive() {
  // Read once per process, so a theme change after the first call is not seen. The key's default
  // value is lowercased and tested for the tail "windows classic.theme". For example, a path
  // ending in "Windows Classic.theme" gives TRUE.
  static const BOOL classic = [] {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return FALSE;
    char value[261] = {0};
    // Only 260 bytes are offered for the value, leaving the 261st byte for a terminator. The clamp
    // on the next lines writes one even when the stored value has none.
    DWORD size = 260;
    DWORD type = 0;
    LONG r = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS) return FALSE;
    value[std::min<DWORD>(size, 260)] = '\0';
    std::string s(value);
    const std::string tail = "windows classic.theme";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return static_cast<BOOL>(s.size() >= tail.size() &&
                             s.compare(s.size() - tail.size(), tail.size(), tail) == 0);
  }();
  return classic;
}

BOOL BCMenu::IsXpThemedMenu() {
  // Needs both code 7 and a theme that is not the classic one.
  return g_nOSVersionCode == 7 && !IsClassicThemeActive();
}

BOOL BCMenu::IsKnownMenu(BCMenu* menu) {
  return menu != nullptr && IsKnownMenuHandle(menu->m_hMenu);
}

BOOL BCMenu::IsKnownMenuHandle(HMENU menu) {
  return menu != nullptr && KnownMenus().count(menu) != 0;
}

BCMenu* BCMenu::FromKnownHandle(HMENU menu) {
  auto it = KnownMenus().find(menu);
  return it == KnownMenus().end() ? nullptr : it->second;
}

// A null object only creates an entry and never overwrites a known one. For example, LoadMenu
// registers a popup with its object, then AppendMenuItem registers the same handle with null, and
// the entry still points at the popup.
void BCMenu::RegisterHandle(HMENU menu, BCMenu* object) {
  if (menu == nullptr) return;
  BCMenu*& slot = KnownMenus()[menu];
  if (object != nullptr || slot == nullptr) slot = object;
}

CImageList* BCMenu::GetGlobalImageList() {
  return g_pGlobalImages;
}

// Linear search that returns the first slot holding id. For a raised icon that is the plain image.
// It gives -1 when id has no image.
int BCMenu::GetGlobalImagePosition(UINT_PTR id) {
  auto it = std::find(g_GlobalIds.begin(), g_GlobalIds.end(), id);
  return it == g_GlobalIds.end() ? -1 : static_cast<int>(it - g_GlobalIds.begin());
}

// ---- loading and destroying

BOOL BCMenu::LoadMenuId(UINT id) {
  return LoadMenu(MAKEINTRESOURCE(id));
}

// The module holding the resource is tried first, then the executable. The current menu is
// destroyed only after data was found, so a missing resource leaves the old menu intact.
BOOL BCMenu::LoadMenu(LPCSTR name) {
  std::vector<BYTE> data;
  HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
  if (!AfxLoadResourceData(module, name, RT_MENU, data) &&
      !AfxLoadResourceData(GetModuleHandleA(nullptr), name, RT_MENU, data))
    return FALSE;
  DestroyMenu();
  if (!CreatePopupMenu()) return FALSE;
  // Registered before parsing so that records appended below are found through this handle.
  RegisterHandle(m_hMenu, this);

  TemplateReader in(data);
  WORD version = 0, offset = 0;
  // The header is a version word and an offset word. The offset's bytes are then skipped a word at
  // a time; for example, an offset of 4 skips two words.
  if (!in.Word(version) || !in.Word(offset)) return FALSE;
  for (WORD skip = 0; offset >= 2; offset -= 2) in.Word(skip);
  // One level per open popup. lastSeen records that the level's MF_END item has been read, so the
  // level closes once its children are done.
  struct Level {
    BCMenu* menu;
    bool lastSeen;
  };
  std::vector<Level> stack{{this, false}};
  bool complete = true;
  while (!stack.empty()) {
    WORD flags = 0, id = 0;
    std::u16string text;
    // In this template layout a popup entry has no id word; a plain item has flags, id and text.
    // Running out of data mid-entry marks the load as incomplete.
    if (!in.Word(flags) || (!(flags & MF_POPUP) && !in.Word(id)) || !in.Text(text)) {
      complete = false;
      break;
    }
    bool last = (flags & MF_END) != 0;
    // MF_END only marks the template layout and is stripped before the flags reach the menu.
    UINT itemFlags = flags & ~static_cast<UINT>(MF_END);
    BCMenu* current = stack.back().menu;
    if (itemFlags & MF_POPUP) {
      // A child shares this menu's tick image list and icon size. m_bTickShared = 1 keeps the
      // child's DestroyMenu from deleting a list it does not own.
      auto* sub = new BCMenu;
      sub->m_pTickImages = m_pTickImages;
      sub->m_bTickShared = 1;
      sub->m_nTickUnchecked = m_nTickUnchecked;
      sub->m_nTickChecked = m_nTickChecked;
      sub->m_nIconX = m_nIconX;
      sub->m_nIconY = m_nIconY;
      sub->CreatePopupMenu();
      RegisterHandle(sub->m_hMenu, sub);
      // Popups at every depth are owned by this root's list, so destroying the root deletes all
      // levels.
      m_SubMenus.push_back(sub);
      current->AppendMenuItem(itemFlags | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                              text.c_str(), nullptr, -1);
      // The parent is marked as ended before the child is pushed, so the pop loop closes the
      // parent as soon as the child closes.
      if (last) stack.back().lastSeen = true;
      stack.push_back({sub, false});
      continue;
    }
    current->AppendMenuItem(itemFlags | MF_OWNERDRAW, id, text.c_str(), nullptr, -1);
    if (last) stack.back().lastSeen = true;
    while (!stack.empty() && stack.back().lastSeen) stack.pop_back();
  }
  // A truncated template discards everything built so far and leaves no menu.
  if (!complete) {
    DestroyMenu();
    return FALSE;
  }
  // The top level shows plain text, as a menu bar would.
  for (size_t i = 0; i < m_MenuList.size(); ++i) {
    CMenuItemData* record = m_MenuList[i];
    UINT position = static_cast<UINT>(i);
    std::string text = Utf16ToGb(record->m_szMenuText);
    // Popup records keep MF_POPUP, so FindRecord and GetSubMenu still descend through them; plain
    // records keep no state flags after this.
    if (record->m_nFlags & MF_POPUP) {
      ::ModifyMenuA(m_hMenu, position, MF_BYPOSITION | MF_POPUP | MF_STRING, record->m_nID, text.c_str());
      record->m_nFlags = MF_BYPOSITION | MF_POPUP;
    } else {
      // Only separator, grayed, disabled and checked states carry over to the string item; a
      // separator gets no text.
      UINT keep = record->m_nFlags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED);
      ::ModifyMenuA(m_hMenu, position, MF_BYPOSITION | MF_STRING | keep, record->m_nID,
                    keep & MF_SEPARATOR ? nullptr : text.c_str());
      record->m_nFlags = MF_BYPOSITION;
    }
  }
  m_bLoaded = 1;
  return TRUE;
}

// Erases this handle and each direct popup's handle from the table. Deleting a popup object runs
// its own DestroyMenu, which clears the deeper levels.
BOOL BCMenu::DestroyMenu() {
  if (m_hMenu != nullptr) KnownMenus().erase(m_hMenu);
  for (CMenuItemData* record : m_MenuList)
    if (record->m_nFlags & MF_POPUP) KnownMenus().erase(reinterpret_cast<HMENU>(record->m_nID));
  std::vector<BCMenu*> subs;
  // The list is emptied before the deletes run, so this object never holds a pointer to a deleted
  // popup.
  subs.swap(m_SubMenus);
  for (BCMenu* sub : subs) delete sub;
  for (CMenuItemData* record : m_MenuList) delete record;
  m_MenuList.clear();
  // Tick images are deleted only when this menu owns them; a shared list belongs to the menu that
  // created it.
  if (!m_bTickShared) delete m_pTickImages;
  m_pTickImages = nullptr;
  m_bTickShared = 0;
  m_bLoaded = 0;
  return CMenu::DestroyMenu();
}

CMenu* BCMenu::GetSubMenu(int position) {
  // A popup with a BCMenu object comes back as that object; any other popup comes back as a plain
  // CMenu wrapper.
  HMENU sub = ::GetSubMenu(m_hMenu, position);
  if (sub == nullptr) return nullptr;
  if (BCMenu* known = FromKnownHandle(sub)) return known;
  return CMenu::FromHandle(sub);
}

// ---- item records

CMenuItemData* BCMenu::FindRecord(UINT item, UINT flags, BCMenu** holder, int* position) {
  // By position, only this menu's own list is looked at, and the position is range-checked by
  // GetRecord.
  if (flags & MF_BYPOSITION) {
    CMenuItemData* record = GetRecord(static_cast<int>(item));
    if (record == nullptr) return nullptr;
    if (holder != nullptr) *holder = this;
    if (position != nullptr) *position = static_cast<int>(item);
    return record;
  }
  // By command the search is depth-first: a popup's contents are searched before the siblings
  // after it, and the first match wins.
  for (size_t i = 0; i < m_MenuList.size(); ++i) {
    CMenuItemData* record = m_MenuList[i];
    if (record->m_nFlags & MF_POPUP) {
      // Popups registered with a null object, such as those added by plain insertion, are skipped.
      // The sub != this test keeps a menu from recursing into itself.
      BCMenu* sub = FromKnownHandle(reinterpret_cast<HMENU>(record->m_nID));
      if (sub != nullptr && sub != this)
        if (CMenuItemData* found = sub->FindRecord(item, flags, holder, position)) return found;
      continue;
    }
    // Separators never match, so a separator stored with id 0 cannot answer a search for command
    // 0.
    if (record->m_nID == item && !(record->m_nFlags & MF_SEPARATOR)) {
      if (holder != nullptr) *holder = this;
      if (position != nullptr) *position = static_cast<int>(i);
      return record;
    }
  }
  return nullptr;
}

CMenuItemData* BCMenu::FindRecordById(UINT_PTR id, BCMenu** holder) {
  return FindRecord(static_cast<UINT>(id), MF_BYCOMMAND, holder, nullptr);
}

BOOL BCMenu::AppendMenuItem(UINT flags, UINT_PTR id, const WCHAR* text, CImageList* images, int index) {
  // Position -1 means append at the end.
  return InsertMenuItemAt(static_cast<UINT>(-1), flags, id, text, images, index);
}

BOOL BCMenu::InsertMenuItemAt(UINT position, UINT flags, UINT_PTR id, const WCHAR* text, CImageList* images,
                              int index) {
  // The handle is created on first insertion, so records can be added to a menu that was never
  // loaded.
  if (m_hMenu == nullptr && !CreatePopupMenu()) return FALSE;
  RegisterHandle(m_hMenu, this);
  flags &= ~static_cast<UINT>(MF_BYPOSITION);
  auto record = std::make_unique<CMenuItemData>();
  record->SetWideString(text);
  record->m_nFlags = flags;
  record->m_nID = id;
  // The record pointer travels as the owner-draw item data. A separator keeps only the separator
  // flag, while other items keep their state flags.
  UINT itemFlags = (flags & MF_SEPARATOR) ? (MF_SEPARATOR | MF_OWNERDRAW) : (flags | MF_OWNERDRAW);
  // Positions past the end are clamped. For example, position 99 in a three-item menu appends as
  // the fourth item, keeping record and menu positions equal.
  size_t at =
      position == static_cast<UINT>(-1) ? m_MenuList.size() : std::min<size_t>(position, m_MenuList.size());
  BOOL ok = at == m_MenuList.size()
                ? ::AppendMenuA(m_hMenu, itemFlags, id, reinterpret_cast<LPCSTR>(record.get()))
                : ::InsertMenuA(m_hMenu, static_cast<UINT>(at), itemFlags | MF_BYPOSITION, id,
                                reinterpret_cast<LPCSTR>(record.get()));
  // On failure the unique_ptr frees the record, and the lists are unchanged.
  if (!ok) return FALSE;
  if (flags & MF_POPUP) RegisterHandle(reinterpret_cast<HMENU>(id), nullptr);
  // index chooses the icon: with images and index >= 0 the icon is copied into the global list; -1
  // reuses an icon the global list already holds for id; -2 or any other value leaves the item
  // without an icon.
  if (images != nullptr && index >= 0) {
    record->m_nIconPos = AddToGlobalImageList(images, index, id);
    record->m_nGlobalOffset = record->m_nIconPos;
  } else if (index == -1 && !(flags & (MF_POPUP | MF_SEPARATOR))) {
    record->m_nIconPos = GetGlobalImagePosition(id);
    record->m_nGlobalOffset = record->m_nIconPos;
  }
  // Ownership passes to m_MenuList only after the menu has accepted the pointer.
  m_MenuList.insert(m_MenuList.begin() + static_cast<long>(at), record.release());
  return TRUE;
}

namespace {

// The image of a command on a toolbar, as a one-icon image list of the menu's icon size.
bool ToolbarImage(UINT toolbarId, UINT_PTR id, COLORREF mask, BOOL useMask, CImageList& out, int& index) {
  CMenuIconBar bar;
  if (!bar.LoadToolBar(toolbarId)) return false;
  int at = bar.CommandToIndex(static_cast<UINT>(id));
  if (at < 0) return false;
  UINT button = 0, style = 0;
  int image = 0;
  bar.GetButtonInfo(at, button, style, image);
  // Cut at the toolbar's own image size; the process-wide list fits each icon to its size.
  if (!out.Create(bar.m_nButtonWidth, bar.m_nButtonHeight, ILC_COLORDDB | ILC_MASK, 1, 1)) return false;
  CBitmap* bitmap = CBitmap::FromHandle(bar.GetBitmap());
  if ((useMask ? out.Add(bitmap, mask) : out.Add(bitmap, static_cast<CBitmap*>(nullptr))) < 0) return false;
  index = image > 0 ? image : at;
  // Fails when the chosen index lies beyond the images the strip produced.
  return index < out.GetImageCount();
}

}  // namespace

BOOL BCMenu::AppendODMenu(const WCHAR* text, UINT flags, UINT_PTR id, int toolbarId) {
  // If the toolbar lookup fails, the item is appended with -1 and picks up any icon already in the
  // global list for id.
  if (toolbarId > 0) {
    CImageList images;
    int index = -1;
    if (ToolbarImage(static_cast<UINT>(toolbarId), id, m_crMask, m_bUseMask, images, index))
      return AppendMenuItem(flags, id, text, &images, index);
  }
  return AppendMenuItem(flags, id, text, nullptr, -1);
}

BOOL BCMenu::AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, int toolbarId) {
  return AppendODMenu(Wide(text).c_str(), flags, id, toolbarId);
}

BOOL BCMenu::AppendODMenu(const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images, int index) {
  // Without images, -2 is passed so no global lookup happens. With images, the icon goes both to
  // the global list and to a private list below.
  if (!AppendMenuItem(flags, id, text, images, images != nullptr ? index : -2)) return FALSE;
  if (images != nullptr && index >= 0) {
    // The item also keeps a copy of that image in a list of its own.
    CMenuItemData* record = m_MenuList.back();
    record->m_pImageList = new CImageList;
    if (record->m_pImageList->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1)) {
      HICON icon = images->ExtractIcon(index);
      record->m_nIconIndex = record->m_pImageList->Add(icon);
      if (icon != nullptr) DestroyIcon(icon);
    }
  }
  return TRUE;
}

BOOL BCMenu::AppendODMenu(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int index) {
  return AppendODMenu(Wide(text).c_str(), flags, id, images, index);
}

BOOL BCMenu::InsertODMenu(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, int toolbarId) {
  // A command instead of a position means "before the item with this command", in whichever menu
  // or popup holds it, at that item's position.
  if (!(flags & MF_BYPOSITION)) {
    int at = -1;
    BCMenu* holder = nullptr;
    if (FindRecord(position, MF_BYCOMMAND, &holder, &at) == nullptr) return FALSE;
    return holder->InsertODMenu(static_cast<UINT>(at), text, flags | MF_BYPOSITION, id, toolbarId);
  }
  CImageList images;
  int index = -1;
  if (toolbarId > 0 && ToolbarImage(static_cast<UINT>(toolbarId), id, m_crMask, m_bUseMask, images, index))
    return InsertMenuItemAt(position, flags, id, text, &images, index);
  return InsertMenuItemAt(position, flags, id, text, nullptr, -1);
}

BOOL BCMenu::InsertODMenu(UINT position, LPCSTR text, UINT flags, UINT_PTR id, int toolbarId) {
  return InsertODMenu(position, Wide(text).c_str(), flags, id, toolbarId);
}

BOOL BCMenu::InsertODMenu(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images,
                          int index) {
  if (!(flags & MF_BYPOSITION)) {
    int at = -1;
    BCMenu* holder = nullptr;
    if (FindRecord(position, MF_BYCOMMAND, &holder, &at) == nullptr) return FALSE;
    return holder->InsertODMenu(static_cast<UINT>(at), text, flags | MF_BYPOSITION, id, images, index);
  }
  return InsertMenuItemAt(position, flags, id, text, images, images != nullptr ? index : -2);
}

BOOL BCMenu::ModifyODMenu(UINT item, UINT flags, UINT_PTR newId, const WCHAR* text, int toolbarId) {
  BCMenu* holder = nullptr;
  int at = -1;
  // flags may hold MF_BYPOSITION or mean by command. The menu item is changed before the record,
  // so a failed ModifyMenuA leaves the record as it was.
  CMenuItemData* record = FindRecord(item, flags, &holder, &at);
  if (record == nullptr) return FALSE;
  UINT newFlags = flags & ~static_cast<UINT>(MF_BYPOSITION);
  UINT itemFlags = (newFlags & MF_SEPARATOR) ? (MF_SEPARATOR | MF_OWNERDRAW) : (newFlags | MF_OWNERDRAW);
  if (!::ModifyMenuA(holder->m_hMenu, static_cast<UINT>(at), itemFlags | MF_BYPOSITION, newId,
                     reinterpret_cast<LPCSTR>(record)))
    return FALSE;
  record->SetWideString(text);
  record->m_nFlags = newFlags;
  record->m_nID = newId;
  // The old icon is dropped. A positive toolbarId then loads one from that toolbar, -1 reuses the
  // global icon for newId, and 0 leaves none.
  record->m_nIconPos = record->m_nGlobalOffset = -1;
  // Null text keeps the text that was just stored.
  if (toolbarId > 0) return holder->ModifyODMenu(static_cast<const WCHAR*>(nullptr), newId, toolbarId);
  if (toolbarId == -1) record->m_nIconPos = record->m_nGlobalOffset = GetGlobalImagePosition(newId);
  return TRUE;
}

BOOL BCMenu::ModifyODMenu(const WCHAR* text, UINT_PTR id, int toolbarId) {
  CImageList images;
  int index = -1;
  // Fails when the toolbar cannot be loaded or has no button for id.
  if (!ToolbarImage(static_cast<UINT>(toolbarId), id, m_crMask, m_bUseMask, images, index)) return FALSE;
  return ModifyODMenu(text, id, &images, index);
}

BOOL BCMenu::ModifyODMenu(LPCSTR text, UINT_PTR id, int toolbarId) {
  std::u16string wide = Wide(text);
  // Null stays null so the item's text is left as it is.
  return ModifyODMenu(text != nullptr ? wide.c_str() : nullptr, id, toolbarId);
}

BOOL BCMenu::ModifyODMenu(const WCHAR* text, UINT_PTR id, CImageList* images, int index) {
  CMenuItemData* record = FindRecordById(id);
  // The index must lie inside the list. The result is true only if the global list took the icon.
  if (record == nullptr || images == nullptr || index < 0 || index >= images->GetImageCount()) return FALSE;
  if (text != nullptr) record->SetWideString(text);
  record->m_nIconPos = AddToGlobalImageList(images, index, id);
  record->m_nGlobalOffset = record->m_nIconPos;
  return record->m_nIconPos >= 0;
}

BOOL BCMenu::ModifyODMenu(const WCHAR* text, UINT_PTR id, CBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr) return FALSE;
  CImageList images;
  // A bitmap wider than the icon size yields several images; only the leftmost cell, image 0, is
  // used.
  if (!images.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1)) return FALSE;
  if ((m_bUseMask ? images.Add(bitmap, m_crMask) : images.Add(bitmap, static_cast<CBitmap*>(nullptr))) < 0)
    return FALSE;
  return ModifyODMenu(text, id, &images, 0);
}

BOOL BCMenu::ModifyODMenu(const WCHAR* text, UINT_PTR id, COLORREF fill, COLORREF border, int hatchStyle,
                          const SIZE* size) {
  // Size 0 in either direction fails. For a 16x16 icon and a 10x6 box, the rectangle is left 3,
  // top 5, right 13, bottom 11.
  int cx = size != nullptr ? size->cx : m_nIconX;
  int cy = size != nullptr ? size->cy : m_nIconY;
  if (cx <= 0 || cy <= 0) return FALSE;
  // The icon column holds no more than the icon size; a larger box fills it, border and all,
  // rather than losing its border outside the bitmap.
  cx = std::min(cx, m_nIconX);
  cy = std::min(cy, m_nIconY);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  CBitmap box;
  box.Attach(CreateCompatibleBitmap(screen, m_nIconX, m_nIconY));
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, box);
  RECT all{0, 0, m_nIconX, m_nIconY};
  // The whole bitmap starts in the mask colour, which the Add below makes transparent, so only the
  // box shows.
  HBRUSH back = CreateSolidBrush(m_crMask);
  FillRect(dc, &all, back);
  DeleteObject(back);
  RECT r{(m_nIconX - cx) / 2, (m_nIconY - cy) / 2, 0, 0};
  r.right = r.left + cx;
  r.bottom = r.top + cy;
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // Only the hatch style constants add lines; any other value gives a plain fill.
  if (hatchStyle >= HS_HORIZONTAL && hatchStyle <= HS_DIAGCROSS) {
    // The hatch lines in the border colour over the fill.
    HBRUSH hatch = CreateHatchBrush(hatchStyle, border);
    // With the fill as background, the gaps between hatch lines keep the fill colour.
    SetBkColor(dc, fill);
    FillRect(dc, &r, hatch);
    DeleteObject(hatch);
  }
  HBRUSH frame = CreateSolidBrush(border);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  // The bitmap is deselected before the image list reads it.
  SelectObject(dc, old);
  DeleteDC(dc);
  CImageList images;
  if (!images.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1) || images.Add(&box, m_crMask) < 0)
    return FALSE;
  return ModifyODMenu(text, id, &images, 0);
}

BOOL BCMenu::SetPopupIcon(const WCHAR* popupText, const WCHAR* itemText, int imageIndex) {
  if (popupText == nullptr) return FALSE;
  // The popup is found by its text anywhere in the tree, and only if it has a BCMenu object.
  BCMenu* popup = GetSubBCMenu(popupText);
  if (popup == nullptr) return FALSE;
  for (CMenuItemData* record : popup->m_MenuList) {
    // Null itemText picks the popup's first item. imageIndex is stored as is, without checking it
    // against any list.
    if (itemText == nullptr || record->m_szMenuText == itemText) {
      record->m_nIconPos = imageIndex;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL BCMenu::SetMenuCheckImages(int uncheckedBitmapId, int checkedBitmapId) {
  auto load = [&](int id) -> int {
    if (id < 1) return -1;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(static_cast<UINT>(id))) return -1;
    // A shared list is replaced by a new one of this menu's own without deleting it, since its
    // creator owns it. Popups made earlier keep the list they were given.
    if (m_pTickImages == nullptr || m_bTickShared) {
      m_pTickImages = new CImageList;
      m_bTickShared = 0;
      m_pTickImages->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 2, 1);
    }
    return m_bUseMask ? m_pTickImages->Add(&bitmap, m_crMask)
                      : m_pTickImages->Add(&bitmap, static_cast<CBitmap*>(nullptr));
  };
  // Ids below 1 or bitmaps that fail to load leave that tick index unchanged. For example, (0,
  // valid id) sets only the checked index, to 0 in a fresh list.
  int unchecked = load(uncheckedBitmapId);
  int checked = load(checkedBitmapId);
  if (unchecked >= 0) m_nTickUnchecked = unchecked;
  if (checked >= 0) m_nTickChecked = checked;
  return unchecked >= 0 || checked >= 0;
}

BCMenu* BCMenu::AddPopup(const WCHAR* text) {
  auto* sub = new BCMenu;
  // Set up the same way as the popups LoadMenu creates: shared ticks and the same icon size.
  sub->m_pTickImages = m_pTickImages;
  sub->m_bTickShared = 1;
  sub->m_nTickUnchecked = m_nTickUnchecked;
  sub->m_nTickChecked = m_nTickChecked;
  sub->m_nIconX = m_nIconX;
  sub->m_nIconY = m_nIconY;
  if (!sub->CreatePopupMenu()) {
    delete sub;
    return nullptr;
  }
  RegisterHandle(sub->m_hMenu, sub);
  m_SubMenus.push_back(sub);
  // The popup is owned by this menu's m_SubMenus, and -2 gives its entry no icon.
  AppendMenuItem(MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub->m_hMenu), text, nullptr, -2);
  return sub;
}

BCMenu* BCMenu::AddPopup(LPCSTR text) {
  return AddPopup(Wide(text).c_str());
}

BOOL BCMenu::GetMenuText(UINT item, std::u16string& text, UINT flags) {
  // flags chooses by position or by command, as in FindRecord; by command, popups are searched
  // too.
  CMenuItemData* record = FindRecord(item, flags);
  if (record == nullptr) return FALSE;
  text = record->m_szMenuText;
  return TRUE;
}

BOOL BCMenu::GetMenuText(UINT item, CString& text, UINT flags) {
  CMenuItemData* record = FindRecord(item, flags);
  if (record == nullptr) return FALSE;
  text = record->GetString();
  return TRUE;
}

BOOL BCMenu::SetMenuText(UINT item, const WCHAR* text, UINT flags) {
  CMenuItemData* record = FindRecord(item, flags);
  if (record == nullptr) return FALSE;
  record->SetWideString(text);
  return TRUE;
}

BOOL BCMenu::SetMenuText(UINT item, LPCSTR text, UINT flags) {
  return SetMenuText(item, Wide(text).c_str(), flags);
}

BOOL BCMenu::RemoveOrDelete(UINT item, UINT flags, bool destroy) {
  BCMenu* holder = nullptr;
  int at = -1;
  CMenuItemData* record = FindRecord(item, flags, &holder, &at);
  if (record == nullptr) return FALSE;
  // The popup handle leaves the table either way. Only deletion also frees the popup object.
  if (record->m_nFlags & MF_POPUP) {
    auto sub = reinterpret_cast<HMENU>(record->m_nID);
    KnownMenus().erase(sub);
    if (destroy) {
      // The popup's own object goes with it; handles are never reused, so the item may go after it.
      for (BCMenu* owner : {this, holder}) {
        auto it = std::find_if(owner->m_SubMenus.begin(), owner->m_SubMenus.end(),
                               [sub](BCMenu* m) { return m->m_hMenu == sub; });
        if (it == owner->m_SubMenus.end()) continue;
        BCMenu* gone = *it;
        owner->m_SubMenus.erase(it);
        delete gone;
        break;
      }
    }
  }
  BOOL ok = destroy ? ::DeleteMenu(holder->m_hMenu, static_cast<UINT>(at), MF_BYPOSITION)
                    : ::RemoveMenu(holder->m_hMenu, static_cast<UINT>(at), MF_BYPOSITION);
  // The record leaves the list at the same position as the item, keeping both aligned.
  holder->m_MenuList.erase(holder->m_MenuList.begin() + at);
  delete record;
  return ok;
}

BOOL BCMenu::RemoveMenu(UINT item, UINT flags) {
  return RemoveOrDelete(item, flags, false);
}

BOOL BCMenu::DeleteMenu(UINT item, UINT flags) {
  return RemoveOrDelete(item, flags, true);
}

BOOL BCMenu::RemoveOrDeleteByText(const WCHAR* text, SeparatorRemoval separators, bool destroy) {
  // Only plain items at this menu's own level are found, not those inside popups.
  int at = GetMenuPosition(text);
  if (at < 0) return FALSE;
  auto isSeparator = [this](int i) {
    CMenuItemData* r = GetRecord(i);
    return r != nullptr && (r->m_nFlags & MF_SEPARATOR);
  };
  // The later position goes first, so at still names the item. Removing at does not move at - 1.
  // For example, with [separator, X, separator] and at = 1, positions 2, 1 and 0 go in that order.
  if ((separators & kSeparatorAfter) && isSeparator(at + 1))
    RemoveOrDelete(static_cast<UINT>(at + 1), MF_BYPOSITION, destroy);
  RemoveOrDelete(static_cast<UINT>(at), MF_BYPOSITION, destroy);
  if ((separators & kSeparatorBefore) && isSeparator(at - 1))
    RemoveOrDelete(static_cast<UINT>(at - 1), MF_BYPOSITION, destroy);
  // TRUE once the text was found, whatever the individual removals returned.
  return TRUE;
}

BOOL BCMenu::RemoveMenu(const WCHAR* text, SeparatorRemoval separators) {
  return RemoveOrDeleteByText(text, separators, false);
}

BOOL BCMenu::DeleteMenu(const WCHAR* text, SeparatorRemoval separators) {
  return RemoveOrDeleteByText(text, separators, true);
}

CMenu* BCMenu::GetSubMenu(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  // Depth-first: a popup's own text is checked before its contents, and the first match in menu
  // order wins.
  for (CMenuItemData* record : m_MenuList) {
    if (!(record->m_nFlags & MF_POPUP)) continue;
    auto sub = reinterpret_cast<HMENU>(record->m_nID);
    BCMenu* known = FromKnownHandle(sub);
    if (record->m_szMenuText == text) return known != nullptr ? known : CMenu::FromHandle(sub);
    if (known != nullptr && known != this)
      if (CMenu* found = known->GetSubMenu(text)) return found;
  }
  return nullptr;
}

BCMenu* BCMenu::GetSubBCMenu(const WCHAR* text) {
  // Gives null when the popup has no BCMenu object.
  return FromKnownHandle(GetSubMenu(text) != nullptr ? GetSubMenu(text)->m_hMenu : nullptr);
}

int BCMenu::GetMenuPosition(const WCHAR* text) {
  if (text == nullptr) return -1;
  for (size_t i = 0; i < m_MenuList.size(); ++i)
    if (!(m_MenuList[i]->m_nFlags & MF_POPUP) && m_MenuList[i]->m_szMenuText == text)
      return static_cast<int>(i);
  return -1;
}

BOOL BCMenu::LoadToolbars(const UINT* toolbarIds, int count) {
  BOOL all = TRUE;
  // Every toolbar is tried even after a failure. A null array loads nothing and returns TRUE.
  for (int i = 0; i < count && toolbarIds != nullptr; ++i)
    if (!LoadIconsFromToolbar(toolbarIds[i])) all = FALSE;
  return all;
}

// Only image lists created later use the new size; existing lists keep theirs.
void BCMenu::SetItemIconSize(int cx, int cy) {
  m_nIconX = cx;
  m_nIconY = cy;
}

BCMenu* BCMenu::SetIconMaskColor(COLORREF color) {
  m_crMask = color;
  m_bUseMask = TRUE;
  // Returns this so calls can be chained.
  return this;
}

BOOL BCMenu::LoadIconsFromToolbar(UINT toolbarId) {
  CMenuIconBar bar;
  CWnd* main = AfxGetMainWnd();
  bar.Create(main != nullptr ? main : CWnd::FromHandle(GetDesktopWindow()), 0x50002800, 0xE800);
  if (!bar.LoadToolBar(toolbarId)) return FALSE;
  // The icon size only grows, to fit the toolbar's buttons.
  m_nIconX = std::max(m_nIconX, bar.m_nButtonWidth);
  m_nIconY = std::max(m_nIconY, bar.m_nButtonHeight);
  CImageList images;
  if (!images.Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1)) return FALSE;
  CBitmap* bitmap = CBitmap::FromHandle(bar.GetBitmap());
  if ((m_bUseMask ? images.Add(bitmap, m_crMask) : images.Add(bitmap, static_cast<CBitmap*>(nullptr))) < 0)
    return FALSE;
  for (int i = 0; i < bar.GetCount(); ++i) {
    UINT id = 0, style = 0;
    int image = 0;
    bar.GetButtonInfo(i, id, style, image);
    // Buttons with id 0 and commands the menu does not contain (state -1) are skipped. The rest
    // get their icon through the global list.
    if (id == 0 || GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
    ModifyODMenu(static_cast<const WCHAR*>(nullptr), id, &images, image > 0 ? image : i);
  }
  return TRUE;
}

// ---- menu characters

LRESULT BCMenu::HandleMenuChar(UINT nChar, UINT nFlags, BCMenu* menu) {
  // Returns 0 unless a popup is active. For example, pressing F with an item "&File" looks for
  // "&f" in "&file" and executes that item's position.
  if (!(nFlags & MF_POPUP) || menu == nullptr) return 0;
  std::u16string key = u"&";
  key.push_back(Lower(static_cast<char16_t>(nChar & 0xFFFF)));
  // Items added through plain calls have no record, which would shift positions, so records are
  // rebuilt when the counts differ.
  if (menu->GetRecordCount() != static_cast<int>(menu->GetMenuItemCount())) menu->SynchronizeMenu();
  for (int i = 0; i < menu->GetRecordCount(); ++i)
    if (Lower(menu->GetRecord(i)->m_szMenuText).find(key) != std::u16string::npos)
      return MAKELRESULT(static_cast<WORD>(i), MNC_EXECUTE);
  return 0;
}

void BCMenu::SynchronizeMenu() {
  std::vector<CMenuItemData*> rebuilt;
  // The flag marks records already claimed by an item, so two items carrying the same pointer
  // cannot both reuse one record.
  for (CMenuItemData* record : m_MenuList) record->m_nSyncFlag = 0;
  int count = ::GetMenuItemCount(m_hMenu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    char text[512] = {0};
    info.dwTypeData = text;
    info.cch = sizeof text;
    ::GetMenuItemInfoA(m_hMenu, static_cast<UINT>(i), TRUE, &info);
    // Item data from items added without a record can hold anything; it is read as a record only
    // after being found in m_MenuList.
    auto* mine = reinterpret_cast<CMenuItemData*>(info.dwItemData);
    auto it = std::find(m_MenuList.begin(), m_MenuList.end(), mine);
    if (mine != nullptr && it != m_MenuList.end() && mine->m_nSyncFlag == 0) {
      mine->m_nSyncFlag = 1;
      rebuilt.push_back(mine);
      continue;
    }
    // An item added past the records: it gets a record and becomes owner-drawn.
    auto* record = new CMenuItemData;
    record->m_nSyncFlag = 1;
    record->SetAnsiString(text);
    UINT flags = (info.fType & (MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK)) | (info.fState & 0xFF);
    if (info.hSubMenu != nullptr) {
      flags |= MF_POPUP;
      record->m_nID = reinterpret_cast<UINT_PTR>(info.hSubMenu);
      // Registered without an object, so FindRecord passes over this popup unless it already has a
      // BCMenu.
      RegisterHandle(info.hSubMenu, nullptr);
    } else {
      record->m_nID = info.wID;
    }
    record->m_nFlags = flags;
    record->m_nIconPos = record->m_nGlobalOffset = GetGlobalImagePosition(record->m_nID);
    ::ModifyMenuA(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_OWNERDRAW | flags, record->m_nID,
                  reinterpret_cast<LPCSTR>(record));
    rebuilt.push_back(record);
  }
  // Records claimed by no item are deleted. The rebuilt list follows the menu's own item order.
  for (CMenuItemData* record : m_MenuList)
    if (record->m_nSyncFlag == 0) delete record;
  m_MenuList.swap(rebuilt);
}

// ---- the process-wide image list

COLORREF BCMenu::LightenColorBy(COLORREF colour, double f) {
  // f outside (0, 1], NaN included, returns the colour unchanged. For example, channel 100 with f
  // = 0.3 becomes 100 + 0.3 × 155 = 146.5, cut to 146.
  if (!(f > 0.0 && f <= 1.0)) return colour;
  auto up = [f](BYTE c) { return static_cast<BYTE>(c + f * (255 - c)); };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

COLORREF BCMenu::DarkenColorBy(COLORREF colour, double f) {
  // For example, channel 200 with f = 0.35 becomes 200 - 70 = 130.
  if (!(f > 0.0 && f <= 1.0)) return colour;
  auto down = [f](BYTE c) { return static_cast<BYTE>(c - f * c); };
  return RGB(down(GetRValue(colour)), down(GetGValue(colour)), down(GetBValue(colour)));
}

namespace {

// The icon on the button face with every other pixel passed through `recolour`.
HBITMAP RecolouredIcon(HICON icon, int cx, int cy, COLORREF (*recolour)(COLORREF)) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, cx, cy};
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // The icon is drawn scaled to cx by cy over the button face. Every pixel that differs from the
  // face is then recoloured one at a time.
  DrawIconEx(dc, 0, 0, icon, cx, cy, 0, nullptr, DI_NORMAL);
  for (int y = 0; y < cy; ++y) {
    for (int x = 0; x < cx; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c != face) SetPixel(dc, x, y, recolour(c));
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

COLORREF Faded(COLORREF c) {
  return BCMenu::LightenColorBy(c, 0.3);
}

// Ignores the pixel, so every non-face pixel gets one darkened face colour, giving a flat
// silhouette.
COLORREF Shadow(COLORREF) {
  return BCMenu::DarkenColorBy(GetSysColor(COLOR_BTNFACE), 0.35);
}

}  // namespace

int BCMenu::AddToGlobalImageList(CImageList* images, int index, UINT_PTR id) {
  if (images == nullptr || index < 0) return -1;
  // The global list takes the icon size of whichever menu first adds to it; icons are fitted to
  // that size from then on.
  if (g_pGlobalImages == nullptr) {
    g_pGlobalImages = new CImageList;
    if (!g_pGlobalImages->Create(m_nIconX, m_nIconY, ILC_COLORDDB | ILC_MASK, 1, 1)) {
      delete g_pGlobalImages;
      g_pGlobalImages = nullptr;
      return -1;
    }
  }
  HICON icon = images->ExtractIcon(index);
  if (icon == nullptr) return -1;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(*g_pGlobalImages, &cx, &cy);
  // The faded and shadow copies are made only in the flat look with the 3D option on.
  bool raised = IsFlatMenuLook() && GetIcon3DLook();
  HBITMAP faded = raised ? RecolouredIcon(icon, cx, cy, Faded) : nullptr;
  HBITMAP shadow = raised ? RecolouredIcon(icon, cx, cy, Shadow) : nullptr;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  int pos = GetGlobalImagePosition(id);
  if (pos < 0) {
    pos = g_pGlobalImages->Add(icon);
    if (pos >= 0) {
      // This makes g_GlobalIds exactly pos long, padding with 0 or dropping entries, so that the
      // id lands at the same index as its image.
      g_GlobalIds.resize(static_cast<size_t>(pos), 0);
      g_GlobalIds.push_back(id);
      // Raised icons occupy pos (plain), pos + 1 (faded) and pos + 2 (shadow), all under the same
      // id.
      if (raised) {
        ImageList_AddMasked(*g_pGlobalImages, faded, face);
        g_GlobalIds.push_back(id);
        ImageList_AddMasked(*g_pGlobalImages, shadow, face);
        g_GlobalIds.push_back(id);
      }
    }
  } else {
    g_pGlobalImages->Replace(pos, icon);
    auto following = [&](int k) {
      return static_cast<size_t>(pos + k) < g_GlobalIds.size() &&
             g_GlobalIds[static_cast<size_t>(pos + k)] == id;
    };
    // The faded and shadow slots are replaced only when both already belong to this id; an icon
    // first added flat gets no copies here.
    if (raised && following(1) && following(2)) {
      // Replacing goes through a masked copy in a scratch list, as the list keeps its own masks.
      CImageList scratch;
      if (scratch.Create(cx, cy, ILC_COLORDDB | ILC_MASK, 2, 1)) {
        ImageList_AddMasked(scratch, faded, face);
        ImageList_AddMasked(scratch, shadow, face);
        for (int k = 0; k < 2; ++k) {
          HICON part = scratch.ExtractIcon(k);
          g_pGlobalImages->Replace(pos + 1 + k, part);
          if (part != nullptr) DestroyIcon(part);
        }
      }
    }
  }
  DestroyIcon(icon);
  if (faded != nullptr) DeleteObject(faded);
  if (shadow != nullptr) DeleteObject(shadow);
  // The index of the plain image, which callers store as the item's icon position, or -1 when the
  // list did not take it.
  return pos;
}
