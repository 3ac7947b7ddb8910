#include "platform/base/Process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CarriedBytes.h"
#include "platform/base/CodePage.h"
#include "platform/base/DesktopOpener.h"
#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"

namespace {

constexpr INT_PTR kStarted = 42;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && StartsWithNoCase(s.substr(s.size() - n), suffix);
}

bool IsLink(const std::string& target) {
  if (!StartsWithNoCase(target, "http://") && !StartsWithNoCase(target, "https://") &&
      !StartsWithNoCase(target, "mailto:")) {
    return false;
  }
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool IsExecutableFile(const std::string& native) {
  struct stat st {};
  return stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(native.c_str(), X_OK) == 0;
}

std::string RealFolder(const std::string& native) {
  char resolved[PATH_MAX];
  return realpath(native.c_str(), resolved) != nullptr ? resolved : std::string();
}

// The program folder's file named by file (bare, or with the program folder as its folder), as a UTF-8 path.
std::optional<std::string> OwnProgram(const std::string& file) {
  const int slash = LastSeparator(file.c_str());
  const std::string name = file.substr(static_cast<size_t>(slash + 1));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::string folder = ProgramFolderUtf8();
  if (slash >= 0) {
    const std::string given =
        RealFolder(PathToNative(file.substr(0, static_cast<size_t>(slash + 1)).c_str()));
    if (given.empty() || given != RealFolder(folder)) return std::nullopt;
  }
  // Only programs: "Name.exe" (also found as "Name") or a name without extension.
  std::vector<std::string> candidates;
  if (EndsWithNoCase(name, ".exe")) {
    candidates = {name, name.substr(0, name.size() - 4)};
  } else if (name.find('.') == std::string::npos) {
    candidates = {name};
  }
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    const std::string native = folder + "/" + PathToNative(candidate.c_str());
    if (IsExecutableFile(native)) return native;
  }
  return std::nullopt;
}

// Splits at blanks; double quotes group and are removed.
std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> args;
  if (text == nullptr) return args;
  std::string current;
  bool inQuotes = false;
  bool any = false;
  for (const char* p = text; *p != '\0';) {
    const int n = MbCharLength(p);
    if (n == 1 && *p == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (n == 1 && !inQuotes && (*p == ' ' || *p == '\t')) {
      if (any) args.push_back(current);
      current.clear();
      any = false;
    } else {
      current.append(p, static_cast<size_t>(n));
      any = true;
    }
    p += n;
  }
  if (any) args.push_back(current);
  return args;
}

// Starts exe detached (its own session, reaped at once); 0 or the errno of the failure.
int Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> owned;
  owned.push_back(exe);
  for (const std::string& a : args) owned.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      // Only the standard streams and the report pipe (moved to 3) go on to the new program.
      int reportFd = report[1];
      if (reportFd != 3) {
        reportFd = dup3(report[1], 3, O_CLOEXEC) == 3 ? 3 : -1;
      }
      if (reportFd == 3) close_range(4, ~0u, 0);
      report[1] = reportFd;
      if (!folder.empty() && chdir(folder.c_str()) != 0) {
        const int err = errno;
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
      }
      execv(argv[0], argv.data());
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  if (child < 0) {
    const int err = errno;
    close(report[0]);
    return err;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return EAGAIN;
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

HINSTANCE Result(INT_PTR code) {
  return reinterpret_cast<HINSTANCE>(code);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND /*window*/, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR /*folder*/,
                        INT /*show*/) {
  if (file == nullptr || *file == '\0') return Result(SE_ERR_FNF);
  if (verb != nullptr && *verb != '\0' && !(std::strlen(verb) == 4 && StartsWithNoCase(verb, "open"))) {
    return Result(SE_ERR_NOASSOC);
  }
  const std::string target(file);
  if (IsLink(target)) {
    return DesktopOpenInBackground(GbToUtf8(target)) ? Result(kStarted) : Result(SE_ERR_NOASSOC);
  }
  {
    const auto program = OwnProgram(target);
    if (program) {
      std::vector<std::string> args;
      for (const std::string& a : SplitArguments(parameters)) args.push_back(NativeOfCarried(a));
      const int err = Spawn(*program, args, ProgramFolderUtf8());
      if (err == 0) return Result(kStarted);
      return Result(err == ENOMEM || err == EAGAIN ? SE_ERR_OOM : SE_ERR_ACCESSDENIED);
    }
    const int slash = LastSeparator(file);
    const std::string name = target.substr(static_cast<size_t>(slash + 1));
    if (EndsWithNoCase(name, ".exe") || name.find('.') == std::string::npos) return Result(SE_ERR_FNF);
  }
  return Result(SE_ERR_NOASSOC);
}

HINSTANCE ShellOpenLink(LPCSTR link, std::function<void(bool taken)> taken) {
  if (link == nullptr || !IsLink(link)) return Result(SE_ERR_NOASSOC);
  return DesktopOpenInBackground(GbToUtf8(link), std::move(taken)) ? Result(kStarted) : Result(SE_ERR_NOASSOC);
}

UINT WinExec(LPCSTR commandLine, UINT /*show*/) {
  std::vector<std::string> words = SplitArguments(commandLine);
  if (words.empty()) return static_cast<UINT>(ERROR_FILE_NOT_FOUND);
  const auto program = OwnProgram(words[0]);
  if (!program) return static_cast<UINT>(ERROR_FILE_NOT_FOUND);
  std::vector<std::string> args;
  for (size_t i = 1; i < words.size(); ++i) args.push_back(NativeOfCarried(words[i]));
  const int err = Spawn(*program, args, ProgramFolderUtf8());
  if (err == 0) return 33;
  return err == ENOMEM || err == EAGAIN ? 0u : static_cast<UINT>(ERROR_ACCESS_DENIED);
}
