// One running copy per program folder. The first copy holds the folder's lock and listens on a
// FIFO beside the program; a later copy finds the lock held, writes one byte into the FIFO so the
// first copy brings its main window to the front, and ends. Two copies would each save their own
// stale lists over the other's.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/base/FileLock.h"
#include "platform/base/Types.h"

class ProgramInstance {
 public:
  ProgramInstance() = default;
  ~ProgramInstance();
  ProgramInstance(const ProgramInstance&) = delete;
  ProgramInstance& operator=(const ProgramInstance&) = delete;

  // True when this copy may run on the folder (UTF-8 path): it holds the lock, or the folder
  // takes no lock file at all. False when another copy runs there; that copy has been asked to
  // show its window.
  bool Claim(const std::string& folder);
  // Calls onActivate on a thread of its own each time a later copy asks; only after Claim.
  void Listen(std::function<void()> onActivate);
  // True while this copy holds the folder's lock: no other copy of the program runs on it.
  bool Alone() const { return lock_.Held(); }

 private:
  void Run();

  FileLock lock_;
  std::string fifoPath_;
  int fifo_ = -1;
  int fifoKeeper_ = -1;  // a writer of our own, so the FIFO never reads as hung up
  int wake_[2] = {-1, -1};
  std::function<void()> onActivate_;
  std::thread listener_;
};

// The program's one instance (created on first use).
ProgramInstance& TheProgramInstance();
// The window that a later copy's request brings to the front; null while there is none.
void SetActivationTarget(HWND mainWindow);
// The program instance's listener: asks the target window's thread to bring it to the front.
void PostActivation();
