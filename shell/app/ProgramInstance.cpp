#include "shell/app/ProgramInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/ProgramLock.h"
#include "platform/base/Trace.h"
#include "platform/user/User.h"

namespace {

constexpr char kActivateName[] = "Orvane.activate";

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

}  // namespace

ProgramInstance::~ProgramInstance() {
  if (listener_.joinable()) {
    const char stop = 0;
    if (write(wake_[1], &stop, 1) < 0) ORV_TRACE_WARN("instance", "the listener cannot be stopped");
    listener_.join();
  }
  CloseFd(wake_[0]);
  CloseFd(wake_[1]);
  CloseFd(fifoKeeper_);
  CloseFd(fifo_);
}

bool ProgramInstance::Claim(const std::string& folder) {
  fifoPath_ = folder + "/" + kActivateName;
  switch (lock_.TryLock(folder + "/" + kProgramLockName)) {
    case FileLock::kTaken: break;
    case FileLock::kNoFile:
      ORV_TRACE_WARN("instance", "%s takes no lock file; a second copy would not be noticed", folder.c_str());
      return true;
    case FileLock::kHeldElsewhere: {
      const int fifo = OpenFifo(fifoPath_, O_WRONLY);
      const char ask = 1;
      if (fifo < 0 || write(fifo, &ask, 1) != 1) ORV_TRACE_WARN("instance", "the running copy cannot be asked");
      if (fifo >= 0) close(fifo);
      ORV_TRACE_INFO("instance", "another copy runs on %s", folder.c_str());
      return false;
    }
  }
  if (mkfifo(fifoPath_.c_str(), 0600) != 0 && errno != EEXIST) return true;
  fifo_ = OpenFifo(fifoPath_, O_RDONLY);
  if (fifo_ >= 0) fifoKeeper_ = OpenFifo(fifoPath_, O_WRONLY);
  return true;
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
