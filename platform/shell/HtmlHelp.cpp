#include "platform/shell/HtmlHelp.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/CodePage.h"

extern char** environ;

namespace {

std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    // Only absolute entries: a relative one would depend on the working folder.
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = dir + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

bool ShellOpenWithDesktop(const char* argumentUtf8) {
  if (argumentUtf8 == nullptr || *argumentUtf8 == '\0' || *argumentUtf8 == '-') return false;
  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return false;
  std::string arg0 = opener;
  std::string arg1 = argumentUtf8;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener is not waited for; its exit is collected so that no zombie is left.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR) {
  if (command != HH_DISPLAY_TOPIC && command != HH_DISPLAY_TOC) return nullptr;
  if (file == nullptr) return nullptr;
  std::string path = GbToUtf8(file);
  const size_t topic = path.find("::");
  if (topic != std::string::npos) path.resize(topic);
  struct stat st {};
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  ShellOpenWithDesktop(path.c_str());
  return nullptr;
}
