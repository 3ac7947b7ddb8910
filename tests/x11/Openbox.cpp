#include "Openbox.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "DisplayProcess.h"
#include "XScreen.h"

Openbox::Openbox(const std::string& display) {
  pid_ = StartOnDisplay(display, {"openbox", "--sm-disable"});
  if (pid_ < 0) {
    why_ = "openbox is not installed";
    return;
  }
  XScreen screen(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (screen.Open() && screen.HasWindowManager()) {
      running_ = true;
      return;
    }
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  why_ = "openbox did not start";
}

// SIGKILL: openbox takes SIGTERM in a handler that its main loop may only look at after the next X
// event, and a test's desktop may have none to give it; nothing of the test needs it to end cleanly.
Openbox::~Openbox() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}
