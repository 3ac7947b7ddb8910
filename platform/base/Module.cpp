#include "platform/base/Module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Trace.h"

namespace {

const char* const kSystemModules[] = {"kernel32.dll", "user32.dll", "gdi32.dll",    "shell32.dll",
                                      "advapi32.dll", "winmm.dll",  "comctl32.dll", "ole32.dll",
                                      "uxtheme.dll",  "msimg32.dll"};
constexpr size_t kSystemModuleCount = sizeof kSystemModules / sizeof kSystemModules[0];
// Addresses of these bytes serve as the pseudo handles.
char g_systemHandles[kSystemModuleCount];
char g_programHandle;

std::mutex g_procLock;
std::map<std::pair<size_t, std::string>, FARPROC>& Procedures() {
  static auto* procedures = new std::map<std::pair<size_t, std::string>, FARPROC>;
  return *procedures;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && EqualsNoCase(s.substr(s.size() - n), suffix);
}

std::string FileNamePart(const char* name) {
  return std::string(name + LastSeparator(name) + 1);
}

// Index of a system library, or -1. A name without extension means ".dll".
int SystemModuleIndex(std::string base) {
  if (!EndsWithNoCase(base, ".dll")) base += ".dll";
  for (size_t i = 0; i < kSystemModuleCount; ++i) {
    if (EqualsNoCase(base, kSystemModules[i])) return static_cast<int>(i);
  }
  return -1;
}

int SystemIndexOfHandle(HMODULE module) {
  const char* p = reinterpret_cast<const char*>(module);
  if (p < g_systemHandles || p >= g_systemHandles + kSystemModuleCount) return -1;
  return static_cast<int>(p - g_systemHandles);
}

HMODULE SystemHandle(int index) {
  return reinterpret_cast<HMODULE>(&g_systemHandles[index]);
}

HMODULE ProgramHandle() {
  return reinterpret_cast<HMODULE>(&g_programHandle);
}

DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() >= size) {
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

std::string ExecutableName() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "Orvane";
  exe[n] = '\0';
  const char* slash = std::strrchr(exe, '/');
  return slash == nullptr ? exe : slash + 1;
}

}  // namespace

std::string LibraryPathFor(const char* name) {
  if (name == nullptr || *name == '\0') return {};
  std::string base = FileNamePart(name);
  if (base.empty() || base == "." || base == "..") return {};
  if (EndsWithNoCase(base, ".dll")) base.resize(base.size() - 4);
  if (base.empty()) return {};
  if (!EndsWithNoCase(base, ".so")) base = "lib" + base + ".so";
  return ProgramFolderUtf8() + "/" + PathToNative(base.c_str());
}

HMODULE LoadLibraryA(LPCSTR name) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int system = SystemModuleIndex(FileNamePart(name));
  if (system >= 0) return SystemHandle(system);
  const std::string path = LibraryPathFor(name);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // dlopen would wait for ever on a FIFO of the library's name: anything but a file is no library.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ORV_TRACE_ERROR("module", "%s not loaded: not a file", name);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    ORV_TRACE_ERROR("module", "%s not loaded: %s", name, why != nullptr ? NativeToPath(why).c_str() : "");
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  if (SystemIndexOfHandle(module) >= 0 || module == ProgramHandle()) return TRUE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const int system = SystemIndexOfHandle(module);
  if (system >= 0) {
    std::lock_guard hold(g_procLock);
    auto it = Procedures().find({static_cast<size_t>(system), name});
    if (it == Procedures().end()) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    return it->second;
  }
  void* handle = module == ProgramHandle() ? RTLD_DEFAULT : static_cast<void*>(module);
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    ORV_TRACE_WARN("module", "no procedure %s", name);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (name == nullptr) return ProgramHandle();
  const int system = SystemModuleIndex(FileNamePart(name));
  if (system >= 0) return SystemHandle(system);
  const std::string path = LibraryPathFor(name);
  if (path.empty()) return nullptr;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
  if (handle == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  dlclose(handle);  // NOLOAD took a reference; the handle stays valid while the library is loaded
  return static_cast<HMODULE>(handle);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module == nullptr || module == ProgramHandle()) {
    return CopyOut(ProgramFolderGb() + "/" + NativeToPath(ExecutableName()), buffer, size);
  }
  if (SystemIndexOfHandle(module) >= 0) {
    return CopyOut(std::string(kSystemModules[SystemIndexOfHandle(module)]), buffer, size);
  }
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return CopyOut(NativeToPath(map->l_name), buffer, size);
}

void RegisterSystemProcedure(const char* module, const char* name, FARPROC proc) {
  if (module == nullptr || name == nullptr) return;
  const int system = SystemModuleIndex(FileNamePart(module));
  if (system < 0) return;
  std::lock_guard hold(g_procLock);
  Procedures()[{static_cast<size_t>(system), name}] = proc;
}
