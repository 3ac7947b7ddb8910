#include "voiceadjust/window/BrevixModule.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/base/Trace.h"
#include "voiceadjust/window/VoiceAdjustApp.h"

namespace {

// The dlopen handle of this library: the same handle the program's LoadLibrary got.
HINSTANCE OwnHandle() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OwnHandle), &info) || info.dli_fname == nullptr) return nullptr;
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  dlclose(handle);  // NOLOAD took a reference; the handle stays valid while the library is loaded
  return static_cast<HINSTANCE>(handle);
}

}  // namespace

BOOL RegisterBrevixModule() {
  static std::once_flag once;
  static BOOL registered = FALSE;
  std::call_once(once, [] {
    HINSTANCE self = OwnHandle();
    if (self == nullptr) {
      ORV_TRACE_ERROR("Brevix", "the library cannot find its own module");
      return;
    }
    AfxGetStaticModuleState()->m_hCurrentInstanceHandle = self;
    registered = AfxRegisterModuleResources(self, "Brevix");
  });
  return registered;
}

LPCSTR BrevixTitle() {
  return theApp.m_pszAppName;
}
