// One running copy per program folder. The first copy holds the folder's lock and listens on a
// FIFO in the user's runtime folder, named from the program folder; a later copy finds the lock
// held, writes one byte into the FIFO so the first copy brings its main window to the front, and
// ends. Two copies would each save their own stale lists over the other's. The FIFO stays out of
// the program folder, where a tool that opens every file (a backup, a sync client) would block on
// it, and goes when the copy ends.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/base/FileLock.h"
#include "platform/base/Types.h"

class ProgramInstance {
 public:
  ProgramInstance() = default;
  ~ProgramInstance() { Release(); }
  ProgramInstance(const ProgramInstance&) = delete;
  ProgramInstance& operator=(const ProgramInstance&) = delete;

  enum ClaimResult {
    kAlone,      // this copy holds the folder's lock and may run
    kElsewhere,  // another copy runs there and has been asked to show its window
    kNoLock,     // the lock file cannot be opened or locked: no copy may run on the folder unlocked
  };
  // Claims the folder (UTF-8 path).
  ClaimResult Claim(const std::string& folder);
  // Calls onActivate on a thread of its own each time a later copy asks; only after Claim.
  void Listen(std::function<void()> onActivate);
  // Stops listening, removes the FIFO and lets go of the folder; the end of the program.
  void Release();
  // True while this copy holds the folder's lock: no other copy of the program runs on it.
  bool Alone() const { return lock_.Held(); }

 private:
  void Run();

  FileLock lock_;
  std::string fifoPath_;
  bool fifoMade_ = false;
  int fifo_ = -1;
  int fifoKeeper_ = -1;  // a writer of our own, so the FIFO never reads as hung up
  int wake_[2] = {-1, -1};
  std::function<void()> onActivate_;
  std::thread listener_;
};

// The activation FIFO of a program folder (UTF-8 path): "Orvane-<digest of the folder>.activate" in
// $XDG_RUNTIME_DIR, or, without one, in a folder of the user's alone ("orvane-<uid>", mode 0700) in
// the temporary folder. Empty when neither is a safe place.
std::string ActivationFifoPath(const std::string& folder);

// The program's one instance (created on first use).
ProgramInstance& TheProgramInstance();
// The window that a later copy's request brings to the front; null while there is none.
void SetActivationTarget(HWND mainWindow);
// The program instance's listener: asks the target window's thread to bring it to the front.
void PostActivation();
