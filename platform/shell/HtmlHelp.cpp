#include "platform/shell/HtmlHelp.h"

#include <sys/stat.h>

#include <string>

#include "platform/base/Path.h"
#include "platform/base/DesktopOpener.h"

bool ShellOpenWithDesktop(const char* argumentUtf8) {
  return argumentUtf8 != nullptr && DesktopOpen(argumentUtf8);
}

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR) {
  if (command != HH_DISPLAY_TOPIC && command != HH_DISPLAY_TOC) return nullptr;
  if (file == nullptr) return nullptr;
  std::string path = PathToNative(file);
  const size_t topic = path.find("::");
  if (topic != std::string::npos) path.resize(topic);
  struct stat st {};
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  ShellOpenWithDesktop(path.c_str());
  return nullptr;
}
