// Starting the real program on a program folder that is read-only for it. Root writes through the
// mode bits, so for root the folder is bound read-only over itself in a mount namespace of the
// program's own (unshare), or, where the machine allows no such namespace, the program runs as the
// unprivileged user "nobody" (setpriv) on a folder whose mode takes no writes; any other user only
// needs the mode.
#pragma once

#include <string>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"

class ReadOnlyFolder {
 public:
  // Makes the run's program folder read-only for the program started with Launcher(). Ready() is
  // false, with Why(), where the machine allows none of the ways.
  explicit ReadOnlyFolder(ScratchProgram& run);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }
  // What the program is started through (ScratchProgram::Start's launcher).
  const std::vector<std::string>& Launcher() const { return launcher_; }

 private:
  bool TryMountNamespace();
  bool TryUnprivilegedUser();

  ScratchProgram& run_;
  std::vector<std::string> launcher_;
  bool ready_ = false;
  bool modeChanged_ = false;
  std::string why_;
};
