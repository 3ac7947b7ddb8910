#include "platform/base/Path.h"

#include <cstring>

#include "platform/base/CarriedBytes.h"
#include "platform/base/CodePage.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/RegularFile.h"

std::string PathToNative(const char* gbPath) {
  if (gbPath == nullptr) return {};
  std::string path(gbPath);
  for (size_t i = 0; i < path.size();) {
    const int n = MbCharLength(path.data() + i, path.size() - i);
    if (n == 1 && path[i] == '\\') path[i] = '/';
    i += static_cast<size_t>(n);
  }
  return NativeOfCarried(path);
}

std::string NativeToPath(const std::string& nativePath) {
  return CarryNative(nativePath);
}

FILE* PlatformFopen(const char* gbPath, const char* mode) {
  if (gbPath == nullptr || mode == nullptr || *gbPath == '\0') return nullptr;
  return FopenRegularFile(PathToNative(gbPath).c_str(), mode);
}

std::string ProgramFolderGb() {
  return NativeToPath(ProgramFolderUtf8());
}

int LastSeparator(const char* gbPath) {
  if (gbPath == nullptr) return -1;
  int last = -1;
  for (const char* p = gbPath; *p != '\0';) {
    const int n = MbCharLength(p);
    if (n == 1 && (*p == '\\' || *p == '/')) last = static_cast<int>(p - gbPath);
    p += n;
  }
  return last;
}
