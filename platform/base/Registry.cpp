#include "platform/base/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/TempFiles.h"

namespace {

const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS"};
constexpr size_t kRootCount = 4;
const char kFileMagic[] = "ORVANE-REGISTRY 1";

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::string data;
  bool seeded = false;  // answered from the system, never saved
};

struct Node {
  std::string name;
  bool isVolatile = false;
  std::map<std::string, std::unique_ptr<Node>> children;  // by folded name
  std::map<std::string, Value> values;                    // by folded name
};

std::string Fold(const char* text) {
  std::string s(text == nullptr ? "" : text);
  for (size_t i = 0; i < s.size();) {
    const int n = MbCharLength(s.data() + i, s.size() - i);
    if (n == 1 && s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
    i += static_cast<size_t>(n);
  }
  return s;
}

// The parts of a key path between "\" characters; empty parts are skipped.
std::vector<std::string> SplitPath(const char* path) {
  std::vector<std::string> parts;
  if (path == nullptr) return parts;
  std::string current;
  for (const char* p = path; *p != '\0';) {
    const int n = MbCharLength(p);
    if (n == 1 && *p == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.append(p, static_cast<size_t>(n));
    }
    p += n;
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() + 0 && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ToHex(const std::string& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]);
    const int lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string HomeUtf8() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home == '/' ? home : "/tmp";
}

std::string ConfigHomeUtf8() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return config != nullptr && *config == '/' ? config : HomeUtf8() + "/.config";
}

// A folder named in user-dirs.dirs (XDG_<name>_DIR="$HOME/..."), or home + fallback.
std::string UserDirUtf8(const char* name, const char* fallback) {
  const std::string home = HomeUtf8();
  FILE* f = FopenRegularFile((ConfigHomeUtf8() + "/user-dirs.dirs").c_str(), "r");
  std::string found;
  if (f != nullptr) {
    const std::string prefix = std::string("XDG_") + name + "_DIR=\"";
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      std::string l(line);
      if (l.compare(0, prefix.size(), prefix) != 0) continue;
      const size_t close = l.find('"', prefix.size());
      if (close == std::string::npos) continue;
      std::string value = l.substr(prefix.size(), close - prefix.size());
      if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
      if (!value.empty() && value[0] == '/') found = value;
    }
    std::fclose(f);
  }
  if (found.empty()) found = home + "/" + fallback;
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

Value TextValue(const char* name, const std::string& text) {
  Value v;
  v.name = name;
  v.type = REG_SZ;
  v.data = text + '\0';
  v.seeded = true;
  return v;
}

class Store {
 public:
  std::mutex lock;

  void EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    for (size_t i = 0; i < kRootCount; ++i) {
      roots_[i] = std::make_unique<Node>();
      roots_[i]->name = kRootNames[i];
    }
    Load();
    Seed();
  }

  void Reset(const std::string& path) {
    path_ = path;
    loaded_ = false;
  }

  std::string Path() {
    if (path_.empty()) {
      const char* env = std::getenv("ORVANE_REGISTRY_FILE");
      path_ = env != nullptr && *env != '\0' ? env : ConfigHomeUtf8() + "/orvane/registry.dat";
    }
    return path_;
  }

  // Node at root/parts, or null.
  Node* Find(size_t root, const std::vector<std::string>& parts) {
    Node* node = roots_[root].get();
    for (const std::string& part : parts) {
      auto it = node->children.find(Fold(part.c_str()));
      if (it == node->children.end()) return nullptr;
      node = it->second.get();
    }
    return node;
  }

  // Creates what is missing; fails (null) where a lasting key would go under a volatile one.
  Node* Create(size_t root, const std::vector<std::string>& parts, bool isVolatile, bool* created,
               LONG* error) {
    Node* node = roots_[root].get();
    *created = false;
    for (const std::string& part : parts) {
      auto& slot = node->children[Fold(part.c_str())];
      if (!slot) {
        if (node->isVolatile && !isVolatile) {
          node->children.erase(Fold(part.c_str()));
          *error = ERROR_CHILD_MUST_BE_VOLATILE;
          return nullptr;
        }
        slot = std::make_unique<Node>();
        slot->name = part;
        slot->isVolatile = isVolatile;
        *created = true;
      }
      node = slot.get();
    }
    return node;
  }

  bool Save() { return WriteTree(Path(), nullptr, 0); }

  // Writes the whole store (node null) or one key's subtree, relative to it, to a file.
  bool WriteTree(const std::string& file, const Node* subtree, int /*unused*/) {
    std::ostringstream out;
    out << kFileMagic << "\n";
    if (subtree == nullptr) {
      for (size_t i = 0; i < kRootCount; ++i) WriteNode(out, *roots_[i], kRootNames[i]);
    } else {
      WriteNode(out, *subtree, "");
    }
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos && slash > 0) MakeFolders(file.substr(0, slash));
    const std::string data = out.str();
    return ReplaceFileWhole(file, data.data(), data.size());
  }

  // Reads a file written by WriteTree into node (null: the whole store).
  bool ReadTree(const std::string& file, Node* into, bool isVolatile) {
    const std::optional<std::string> data = ReadRegularFile(file.c_str());
    if (!data) return false;
    std::istringstream in(*data);
    std::string line;
    if (!std::getline(in, line) || line != kFileMagic) return false;
    Node* current = nullptr;
    while (std::getline(in, line)) {
      if (line.size() < 2 || line[1] != ' ') continue;
      const std::string rest = line.substr(2);
      if (line[0] == 'K') {
        current = NodeForLine(Unescape(rest), into, isVolatile);
      } else if (line[0] == 'V' && current != nullptr) {
        std::istringstream fields(rest);
        DWORD type = 0;
        std::string name;
        std::string hex;
        fields >> type >> name >> hex;
        const auto bytes = FromHex(hex);
        if (!bytes) continue;
        Value v;
        v.name = Unescape(name == "%" ? "" : name);
        v.type = type;
        v.data = *bytes;
        current->values[Fold(v.name.c_str())] = v;
      }
    }
    return true;
  }

 private:
  static void MakeFolders(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0700);
    }
  }

  void WriteNode(std::ostringstream& out, const Node& node, const std::string& path) {
    if (node.isVolatile) return;
    out << "K " << Escape(path) << "\n";
    for (const auto& [folded, v] : node.values) {
      if (v.seeded) continue;
      // An empty name (the default value) is written as a lone "%".
      out << "V " << v.type << " " << (v.name.empty() ? "%" : Escape(v.name)) << " " << ToHex(v.data) << "\n";
    }
    for (const auto& [folded, child] : node.children) {
      WriteNode(out, *child, path.empty() ? child->name : path + "\\" + child->name);
    }
  }

  Node* NodeForLine(const std::string& path, Node* into, bool isVolatile) {
    std::vector<std::string> parts = SplitPath(path.c_str());
    Node* node = into;
    size_t first = 0;
    if (node == nullptr) {
      if (parts.empty()) return nullptr;
      for (size_t i = 0; i < kRootCount; ++i) {
        if (parts[0] == kRootNames[i]) node = roots_[i].get();
      }
      if (node == nullptr) return nullptr;
      first = 1;
    }
    for (size_t i = first; i < parts.size(); ++i) {
      auto& slot = node->children[Fold(parts[i].c_str())];
      if (!slot) {
        slot = std::make_unique<Node>();
        slot->name = parts[i];
        slot->isVolatile = isVolatile;
      }
      node = slot.get();
    }
    return node;
  }

  void Load() {
    ReadTree(Path(), nullptr, false);
  }

  void SeedValue(size_t root, const char* path, const Value& value) {
    bool created = false;
    LONG error = 0;
    Node* node = Create(root, SplitPath(path), false, &created, &error);
    if (node == nullptr) return;
    node->values[Fold(value.name.c_str())] = value;
  }

  void Seed() {
    const std::string desktop = NativeToPath(UserDesktopFolderUtf8());
    const std::string programs = NativeToPath(HomeUtf8() + "/.local/share/applications");
    const std::string templates = NativeToPath(UserDirUtf8("TEMPLATES", "Templates"));
    const char* shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const size_t machine = 2;
    const size_t user = 1;
    SeedValue(machine, "Software\\Microsoft\\DirectX", TextValue("Version", "4.09.00.0904"));
    SeedValue(machine, shellFolders, TextValue("Common Desktop", desktop));
    SeedValue(machine, shellFolders, TextValue("Common Programs", programs));
    SeedValue(machine, shellFolders, TextValue("Common Start Menu", programs));
    SeedValue(machine, shellFolders, TextValue("Common Templates", templates));
    SeedValue(user, shellFolders, TextValue("Desktop", desktop));
    SeedValue(user, shellFolders, TextValue("Programs", programs));
    SeedValue(user, shellFolders, TextValue("Start Menu", programs));
    SeedValue(user, shellFolders, TextValue("Templates", templates));
    // The layer draws with the classic palette, so the classic theme is the one in force.
    SeedValue(user, "Software\\Microsoft\\Plus!\\Themes\\Current", TextValue("", "Windows Classic.theme"));
  }

  bool loaded_ = false;
  std::string path_;
  std::unique_ptr<Node> roots_[kRootCount];
};

Store& TheStore() {
  static auto* store = new Store;
  return *store;
}

// An open key: the root and the path below it, so that a deleted key is noticed.
struct OpenKey {
  size_t root;
  std::vector<std::string> parts;
};

std::map<HKEY, OpenKey>& OpenKeys() {
  static auto* keys = new std::map<HKEY, OpenKey>;
  return *keys;
}
UINT_PTR g_nextKey = 0x2000;

std::optional<OpenKey> Resolve(HKEY key) {
  const auto value = reinterpret_cast<UINT_PTR>(key);
  if (value >= 0x80000000u && value < 0x80000000u + kRootCount) return OpenKey{value - 0x80000000u, {}};
  auto it = OpenKeys().find(key);
  if (it == OpenKeys().end()) return std::nullopt;
  return it->second;
}

HKEY NewHandle(const OpenKey& key) {
  g_nextKey += 4;
  HKEY h = reinterpret_cast<HKEY>(g_nextKey);
  OpenKeys()[h] = key;
  return h;
}

OpenKey Below(const OpenKey& base, const char* subKey) {
  OpenKey key = base;
  for (auto& part : SplitPath(subKey)) key.parts.push_back(std::move(part));
  return key;
}

// Saves unless the change was inside a volatile key.
LONG Persist(bool isVolatile) {
  if (isVolatile) return ERROR_SUCCESS;
  return TheStore().Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD chars) {
  if (chars == nullptr || buffer == nullptr) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type != nullptr) *type = v.type;
  if (data == nullptr) {
    if (size != nullptr) *size = static_cast<DWORD>(v.data.size());
    return ERROR_SUCCESS;
  }
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < v.data.size()) {
    *size = static_cast<DWORD>(v.data.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, v.data.data(), v.data.size());
  *size = static_cast<DWORD>(v.data.size());
  return ERROR_SUCCESS;
}

}  // namespace

std::string UserDesktopFolderUtf8() {
  return UserDirUtf8("DESKTOP", "Desktop");
}

void SetRegistryFileUtf8(const std::string& path) {
  std::lock_guard hold(TheStore().lock);
  TheStore().Reset(path);
}

std::string RegistryFileUtf8() {
  std::lock_guard hold(TheStore().lock);
  return TheStore().Path();
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM /*access*/, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto base = Resolve(key);
  if (!base) return ERROR_INVALID_HANDLE;
  const OpenKey target = Below(*base, subKey);
  if (store.Find(target.root, target.parts) == nullptr) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(target);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD /*reserved*/, LPSTR /*keyClass*/, DWORD options,
                     REGSAM /*access*/, LPSECURITY_ATTRIBUTES /*security*/, PHKEY result,
                     LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto base = Resolve(key);
  if (!base) return ERROR_INVALID_HANDLE;
  const OpenKey target = Below(*base, subKey);
  bool created = false;
  LONG error = ERROR_SUCCESS;
  const bool isVolatile = (options & REG_OPTION_VOLATILE) != 0;
  Node* node = store.Create(target.root, target.parts, isVolatile, &created, &error);
  if (node == nullptr) return error;
  if (created) {
    const LONG saved = Persist(isVolatile);
    if (saved != ERROR_SUCCESS) return saved;
  }
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(target);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                         nullptr);
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard hold(TheStore().lock);
  const auto value = reinterpret_cast<UINT_PTR>(key);
  if (value >= 0x80000000u && value < 0x80000000u + kRootCount) return ERROR_SUCCESS;
  return OpenKeys().erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data, LPDWORD size) {
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  auto it = node->values.find(Fold(name));
  if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
  return CopyData(it->second, type, data, size);
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, PLONG size) {
  HKEY sub = nullptr;
  LONG rc = RegOpenKeyExA(key, subKey, 0, KEY_READ, &sub);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD bytes = size == nullptr ? 0 : static_cast<DWORD>(*size);
  DWORD type = REG_NONE;
  rc = RegQueryValueExA(sub, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(data), &bytes);
  RegCloseKey(sub);
  if (rc == ERROR_FILE_NOT_FOUND) {
    // A key without a default value reads as empty text.
    if (size != nullptr && data != nullptr && *size > 0) data[0] = '\0';
    if (size != nullptr) *size = 1;
    return ERROR_SUCCESS;
  }
  if (size != nullptr) *size = static_cast<LONG>(bytes);
  return rc;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
  if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  Value v;
  v.name = name == nullptr ? "" : name;
  v.type = type;
  if (size > 0) v.data.assign(reinterpret_cast<const char*>(data), size);
  node->values[Fold(name)] = v;
  return Persist(node->isVolatile);
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  if (node->values.erase(Fold(name)) == 0) return ERROR_FILE_NOT_FOUND;
  return Persist(node->isVolatile);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  OpenKey target = Below(*open, subKey);
  if (target.parts.empty()) return ERROR_ACCESS_DENIED;
  const std::string last = target.parts.back();
  target.parts.pop_back();
  Node* parent = store.Find(target.root, target.parts);
  if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
  auto it = parent->children.find(Fold(last.c_str()));
  if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
  if (!it->second->children.empty()) return ERROR_ACCESS_DENIED;
  const bool isVolatile = it->second->isVolatile;
  parent->children.erase(it);
  return Persist(isVolatile);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD /*reserved*/, LPSTR keyClass,
                   LPDWORD classChars, LPFILETIME lastWrite) {
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->children.begin();
  std::advance(it, index);
  if (keyClass != nullptr && classChars != nullptr && *classChars > 0) keyClass[0] = '\0';
  if (classChars != nullptr) *classChars = 0;
  if (lastWrite != nullptr) *lastWrite = FILETIME{0, 0};
  return CopyName(it->second->name, name, nameChars);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD /*reserved*/, LPDWORD type,
                   LPBYTE data, LPDWORD size) {
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->values.begin();
  std::advance(it, index);
  const LONG rc = CopyName(it->second.name, name, nameChars);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(it->second, type, data, size);
}

LONG RegFlushKey(HKEY key) {
  std::lock_guard hold(TheStore().lock);
  return Resolve(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSaveKeyA(HKEY key, LPCSTR file, LPSECURITY_ATTRIBUTES /*security*/) {
  if (file == nullptr || *file == '\0') return ERROR_INVALID_PARAMETER;
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  const std::string native = PathToNative(file);
  struct stat st {};
  if (stat(native.c_str(), &st) == 0) return ERROR_ALREADY_EXISTS;
  // A volatile key is saved too: copy it as a lasting one.
  const bool wasVolatile = node->isVolatile;
  node->isVolatile = false;
  const bool ok = store.WriteTree(native, node, 0);
  node->isVolatile = wasVolatile;
  return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

LONG RegRestoreKeyA(HKEY key, LPCSTR file, DWORD flags) {
  if (file == nullptr || *file == '\0') return ERROR_INVALID_PARAMETER;
  Store& store = TheStore();
  std::lock_guard hold(store.lock);
  store.EnsureLoaded();
  const auto open = Resolve(key);
  if (!open) return ERROR_INVALID_HANDLE;
  Node* node = store.Find(open->root, open->parts);
  if (node == nullptr) return ERROR_KEY_DELETED;
  const bool isVolatile = (flags & REG_WHOLE_HIVE_VOLATILE) != 0;
  Node restored;
  restored.name = node->name;
  restored.isVolatile = node->isVolatile;
  if (!store.ReadTree(PathToNative(file), &restored, isVolatile)) return ERROR_FILE_NOT_FOUND;
  node->children = std::move(restored.children);
  node->values = std::move(restored.values);
  return Persist(node->isVolatile || isVolatile);
}
