#include "shell/app/ProgramInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "common/ProgramLock.h"
#include "platform/base/Trace.h"
#include "platform/user/User.h"

namespace {

constexpr char kOldActivateName[] = "Orvane.activate";  // beside the program, as older runs made it
constexpr char kPrivateFolderPrefix[] = "orvane-";

std::mutex g_targetLock;
HWND g_target = nullptr;

// Opens the FIFO without following a link and without waiting for the other end; -1 when the
// name is anything but a FIFO.
int OpenFifo(const std::string& path, int mode) {
  const int fd = open(path.c_str(), mode | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A folder of this user's alone: a real folder (no link), owned by the user, that no one else may
// enter or write.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR, or "orvane-<uid>" made private in the temporary folder; empty when neither is safe.
std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
  if (runtime && runtime[0]) ORV_TRACE_WARN("instance", "XDG_RUNTIME_DIR %s is not a private folder", runtime);
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
  const std::string folder = base + "/" + kPrivateFolderPrefix + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  if (IsPrivateFolder(folder)) return folder;
  ORV_TRACE_WARN("instance", "%s is not a private folder: no activation FIFO", folder.c_str());
  return "";
}

// FNV-1a: a stable name for the folder's path.
std::uint64_t Digest(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A FIFO an older run left beside the program.
void RemoveOldFifo(const std::string& folder) {
  const std::string old = folder + "/" + kOldActivateName;
  struct stat st {};
  if (lstat(old.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) unlink(old.c_str());
}

}  // namespace

std::string ActivationFifoPath(const std::string& folder) {
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return "";
  char name[64];
  std::snprintf(name, sizeof name, "Orvane-%016" PRIx64 ".activate", Digest(folder));
  return runtime + "/" + name;
}

void ProgramInstance::Release() {
  if (listener_.joinable()) {
    const char stop = 0;
    if (write(wake_[1], &stop, 1) < 0) ORV_TRACE_WARN("instance", "the listener cannot be stopped");
    listener_.join();
  }
  CloseFd(wake_[0]);
  CloseFd(wake_[1]);
  CloseFd(fifoKeeper_);
  CloseFd(fifo_);
  // Still under the lock, so no later copy's FIFO of the same name is taken away.
  if (fifoMade_) unlink(fifoPath_.c_str());
  fifoMade_ = false;
  lock_.Unlock();
}

ProgramInstance::ClaimResult ProgramInstance::Claim(const std::string& folder) {
  fifoPath_ = ActivationFifoPath(folder);
  switch (lock_.TryLock(folder + "/" + kProgramLockName)) {
    case FileLock::kTaken: break;
    case FileLock::kNoFile:
      ORV_TRACE_ERROR("instance", "the lock of %s cannot be opened", folder.c_str());
      return kNoLock;
    case FileLock::kRefused:
      ORV_TRACE_ERROR("instance", "the file system of %s takes no lock", folder.c_str());
      return kNoLock;
    case FileLock::kHeldElsewhere: {
      const int fifo = fifoPath_.empty() ? -1 : OpenFifo(fifoPath_, O_WRONLY);
      const char ask = 1;
      if (fifo < 0 || write(fifo, &ask, 1) != 1) ORV_TRACE_WARN("instance", "the running copy cannot be asked");
      if (fifo >= 0) close(fifo);
      ORV_TRACE_INFO("instance", "another copy runs on %s", folder.c_str());
      return kElsewhere;
    }
  }
  RemoveOldFifo(folder);
  if (fifoPath_.empty()) return kAlone;
  // A FIFO a killed copy left is taken over.
  if (mkfifo(fifoPath_.c_str(), 0600) != 0 && errno != EEXIST) return kAlone;
  fifo_ = OpenFifo(fifoPath_, O_RDONLY);
  fifoMade_ = fifo_ >= 0;
  if (fifo_ >= 0) fifoKeeper_ = OpenFifo(fifoPath_, O_WRONLY);
  return kAlone;
}

void ProgramInstance::Listen(std::function<void()> onActivate) {
  if (fifo_ < 0 || listener_.joinable() || pipe2(wake_, O_CLOEXEC) != 0) return;
  onActivate_ = std::move(onActivate);
  listener_ = std::thread(&ProgramInstance::Run, this);
}

void ProgramInstance::Run() {
  for (;;) {
    pollfd fds[2] = {{fifo_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    char bytes[64];
    if (read(fifo_, bytes, sizeof bytes) > 0) onActivate_();
  }
}

ProgramInstance& TheProgramInstance() {
  static ProgramInstance instance;
  return instance;
}

void SetActivationTarget(HWND mainWindow) {
  std::lock_guard<std::mutex> lock(g_targetLock);
  g_target = mainWindow;
}

// The window's own thread restores it, shows it when hidden and makes it the active window.
void PostActivation() {
  std::lock_guard<std::mutex> lock(g_targetLock);
  if (g_target) PostMessageA(g_target, WM_SYSCOMMAND, SC_RESTORE, 0);
}
