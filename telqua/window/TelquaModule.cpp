/*
 * Finds Telqua's own module handle from the file that holds this code, and gives it to the module
 * state as instance and resource handle. EnsureTelquaResources registers the library's resources
 * under that handle once.
 */
#include "telqua/window/TelquaModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "platform/base/Trace.h"

namespace {

std::string LibraryPath() {
  Dl_info info{};
  // dladdr on one of this library's own functions gives the file that holds this code; on failure
  // the path is empty.
  if (!dladdr(reinterpret_cast<void*>(&TelquaModuleHandle), &info) || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace

HINSTANCE TelquaModuleHandle() {
  // Worked out once, on the first call, and reused.
  static HINSTANCE handle = [] {
    const std::string path = LibraryPath();
    std::error_code ec;
    // Compiled into a program (the window tests) the window's resources are the program's own.
    if (path.empty() || std::filesystem::equivalent(path, "/proc/self/exe", ec)) return GetModuleHandleA(nullptr);
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
    // NOLOAD took a reference; the library stays loaded while its code runs.
    if (h != nullptr) dlclose(h);
    return static_cast<HINSTANCE>(h);
  }();
  return handle;
}

std::string TelquaLibraryFolder() {
  const std::string path = LibraryPath();
  const auto slash = path.find_last_of('/');
  // A path with no slash, or no path, gives the current folder ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

AFX_MODULE_STATE* TelquaModuleState() {
  static std::once_flag once;
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  // Fills in the handles only on the first call; later calls return the same state untouched.
  std::call_once(once, [state] {
    state->m_hCurrentInstanceHandle = TelquaModuleHandle();
    state->m_hCurrentResourceHandle = TelquaModuleHandle();
  });
  return state;
}

bool EnsureTelquaResources() {
  HINSTANCE module = TelquaModuleHandle();
  if (module == nullptr) return false;
  // Resources already known for this module need no second registration.
  if (AfxModuleResources(module) != nullptr) return true;
  if (AfxRegisterModuleResources(module, "Telqua")) return true;
  ORV_TRACE_ERROR("telqua", "resources/Telqua/Telqua.rc of the program folder is missing or malformed");
  return false;
}
