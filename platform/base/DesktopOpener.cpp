#include "platform/base/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/Path.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Trace.h"

extern char** environ;

namespace {

// A browser that keeps running has taken the target; an opener that fails says so at once.
constexpr auto kSettleTime = std::chrono::milliseconds(1500);
std::atomic<std::chrono::milliseconds::rep> g_settleMs{kSettleTime.count()};
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr size_t kMostQueryBytes = 4096;

using Command = std::vector<std::string>;

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Resolve(const std::string& program) {
  if (program.empty()) return {};
  if (program[0] == '/') return access(program.c_str(), X_OK) == 0 ? program : std::string();
  if (program.find('/') != std::string::npos) return {};
  return FindProgramOnPath(program.c_str());
}

void Reap(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Starts the command and judges it as DesktopOpen says. A program still running after the settle
// time is handed to *running to wait for when that is given, else reaped on a thread of its own.
bool Run(const Command& command, pid_t* running = nullptr) {
  if (command.empty()) return false;
  const std::string exe = Resolve(command[0]);
  if (exe.empty()) return false;
  std::vector<std::string> owned = command;
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its own session: the browser outlives the program and keeps out of its terminal's signals.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, exe.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_settleMs.load());
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!ok) ORV_TRACE_WARN("desktop", "%s did not open the target", NativeToPath(exe).c_str());
      return ok;
    }
    if (done < 0 && errno != EINTR) return false;
    std::this_thread::sleep_for(kPoll);
  }
  if (running != nullptr) {
    *running = pid;
  } else {
    Reap(pid);
  }
  return true;
}

// What a program wrote to its standard output, when it exited with status 0.
std::string Query(const Command& command) {
  const std::string exe = Resolve(command[0]);
  if (exe.empty()) return {};
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> owned = command;
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (started == 0) {
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (text.size() < kMostQueryBytes) text.append(buf, static_cast<size_t>(n));
    }
  }
  close(out[0]);
  if (started != 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// $BROWSER: commands separated by ':', words by blanks; "%s" stands for the target, "%%" for "%".
std::vector<Command> BrowserVariable(const std::string& target) {
  std::vector<Command> commands;
  const char* value = std::getenv("BROWSER");
  if (value == nullptr) return commands;
  for (const std::string& entry : SplitAt(value, ':')) {
    Command command;
    bool placed = false;
    for (const std::string& word : SplitAt(entry, ' ')) {
      if (word.empty()) continue;
      std::string arg;
      for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == 's') {
          arg += target;
          placed = true;
          ++i;
        } else if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
          arg += '%';
          ++i;
        } else {
          arg += word[i];
        }
      }
      command.push_back(arg);
    }
    if (command.empty()) continue;
    if (!placed) command.push_back(target);
    commands.push_back(command);
  }
  return commands;
}

// The words of a desktop entry's Exec value: blanks separate, double quotes group, and inside
// them a backslash escapes the next character.
Command ExecWords(const std::string& exec) {
  Command words;
  std::string current;
  bool quoted = false;
  bool any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      current += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) words.push_back(current);
  return words;
}

// Field codes: a file or URL code becomes the target as one argument, "%%" a "%", the rest go.
Command ExpandFieldCodes(const Command& words, const std::string& target) {
  Command command;
  bool placed = false;
  for (const std::string& word : words) {
    if (word == "%u" || word == "%U" || word == "%f" || word == "%F") {
      // The program comes from the entry: a line that opens with the target would run it.
      if (command.empty()) return {};
      if (!placed) command.push_back(target);
      placed = true;
      continue;
    }
    std::string arg;
    for (size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '%' || i + 1 >= word.size()) {
        arg += word[i];
      } else if (word[++i] == '%') {
        arg += '%';
      }
    }
    if (!arg.empty()) command.push_back(arg);
  }
  if (command.empty()) return command;
  if (!placed) command.push_back(target);
  return command;
}

std::string DesktopEntryExec(const std::string& entryText) {
  std::istringstream in(entryText);
  bool inEntry = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (inEntry && line.rfind("Exec=", 0) == 0) return line.substr(5);
  }
  return {};
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    folders.push_back(std::string(home) + "/applications");
  } else if (user != nullptr && user[0] == '/') {
    folders.push_back(std::string(user) + "/.local/share/applications");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  for (const std::string& dir : SplitAt(dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share", ':')) {
    if (!dir.empty() && dir[0] == '/') folders.push_back(dir + "/applications");
  }
  return folders;
}

// The program that the desktop's file associations name for web pages.
Command HtmlDefault(const std::string& target) {
  const std::string id = Query({"xdg-mime", "query", "default", "text/html"});
  const std::string suffix = ".desktop";
  if (id.size() <= suffix.size() || id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0 ||
      id.find('/') != std::string::npos || id.find('\n') != std::string::npos) {
    return {};
  }
  for (const std::string& folder : ApplicationFolders()) {
    const std::string entry = ReadRegularFile((folder + "/" + id).c_str()).value_or("");
    if (!DesktopEntryExec(entry).empty()) return DesktopEntryCommand(entry, target);
  }
  return {};
}

// The chain of DesktopOpen; a program that took the target and still runs goes to *running.
bool OpenWith(const std::string& target, pid_t* running) {
  // A target that starts with "-" would be taken for an option.
  if (target.empty() || target[0] == '-') return false;
  if (Run({"xdg-open", target}, running)) return true;
  if (Run({"x-www-browser", target}, running)) return true;
  for (const Command& command : BrowserVariable(target)) {
    if (Run(command, running)) return true;
  }
  if (Run(HtmlDefault(target), running)) return true;
  ORV_TRACE_ERROR("desktop", "no program opened %s", NativeToPath(target).c_str());
  return false;
}

// The targets whose opener has not come out yet (it has neither ended nor run for the settle time),
// each with the askers waiting for its outcome; one opener each at a time. A browser started fresh
// runs until it is closed, so a target is opened again once its outcome is known.
struct Openings {
  std::mutex lock;
  std::map<std::string, std::vector<DesktopOpenDone>> waitingByTarget;
  int running = 0;  // openers not ended yet, come out or not
};

Openings& Pending() {
  static auto* openings = new Openings;  // outlives the detached threads at exit
  return *openings;
}

void Settle(const std::string& target, bool opened) {
  Openings& o = Pending();
  std::vector<DesktopOpenDone> waiting;
  {
    std::lock_guard<std::mutex> hold(o.lock);
    auto found = o.waitingByTarget.find(target);
    if (found != o.waitingByTarget.end()) {
      waiting.swap(found->second);
      o.waitingByTarget.erase(found);
    }
  }
  for (DesktopOpenDone& done : waiting)
    if (done) done(opened);
}

void OpenInBackground(const std::string& target) {
  pid_t running = 0;
  Settle(target, OpenWith(target, &running));
  if (running > 0) {
    int status = 0;
    while (waitpid(running, &status, 0) < 0 && errno == EINTR) {
    }
  }
  Openings& o = Pending();
  std::lock_guard<std::mutex> hold(o.lock);
  --o.running;
}

}  // namespace

std::vector<std::string> DesktopEntryCommand(const std::string& entryText, const std::string& target) {
  return ExpandFieldCodes(ExecWords(DesktopEntryExec(entryText)), target);
}

std::string FindProgramOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  for (const std::string& folder : SplitAt(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
    // Only absolute entries: an empty or relative one would mean the current folder.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

bool DesktopOpen(const std::string& targetUtf8) { return OpenWith(targetUtf8, nullptr); }

bool DesktopOpenInBackground(const std::string& targetUtf8, DesktopOpenDone done) {
  if (targetUtf8.empty() || targetUtf8[0] == '-') return false;
  bool any = !Resolve("xdg-open").empty() || !Resolve("x-www-browser").empty() || !Resolve("xdg-mime").empty();
  for (const Command& command : BrowserVariable(targetUtf8)) any = any || !Resolve(command[0]).empty();
  if (!any) {
    ORV_TRACE_ERROR("desktop", "no program opens %s", NativeToPath(targetUtf8).c_str());
    return false;
  }
  Openings& o = Pending();
  std::lock_guard<std::mutex> hold(o.lock);
  auto found = o.waitingByTarget.find(targetUtf8);
  if (found != o.waitingByTarget.end()) {
    found->second.push_back(std::move(done));
    return true;
  }
  o.waitingByTarget[targetUtf8].push_back(std::move(done));
  try {
    std::thread(OpenInBackground, targetUtf8).detach();
  } catch (const std::system_error&) {
    o.waitingByTarget.erase(targetUtf8);
    return false;
  }
  ++o.running;
  return true;
}

int DesktopOpenersRunning() {
  Openings& o = Pending();
  std::lock_guard<std::mutex> hold(o.lock);
  return o.running;
}

std::chrono::milliseconds SetDesktopOpenSettleTime(std::chrono::milliseconds settle) {
  return std::chrono::milliseconds(g_settleMs.exchange(settle.count()));
}
