// What the start of either program does before anything else: an update whose moves were stopped
// (a kill, a power cut) is finished or rolled back, so the program runs on all old files or all new
// ones. Nothing here loads a library of the program folder.
#pragma once

#include <string>

// The running program file, and its folder.
std::string ThisProgramFile();
std::string ThisProgramFolder();

enum class PendingOutcome {
  kNone,          // no update was stopped in its moves
  kFinished,      // a stopped update was finished: its archive is installed and gone
  kRolledBack,    // a stopped update was rolled back: every old file is back, the archive stays
  kStuck,         // its moves can be neither finished nor rolled back: the folder may be a mix
  kBusy,          // another process kept the folder's lock through the whole wait, with moves noted
  kOwnerMustEnd,  // staging or its note is there but this user may not read or change it: an update
                  // of the folder's owner may be under way, which only the owner can end
};

// How long a start waits for another process that holds the folder's lock while staging is there
// (another start ending the moves, or the updater in its install).
constexpr int kPendingLockWaitMs = 30000;

// Ends the moves a stopped update noted in the folder, under the folder's lock: a process that holds
// it is waited for, and the folder looked at again once it lets go. Stuck or busy, with a line on
// standard error naming the folder and why in *why.
PendingOutcome FinishPendingUpdate(const std::string& folder, std::string* why = nullptr);

// The first step of either program: FinishPendingUpdate in the program's folder. When that moved the
// running program's own file, the program is started again from its name (execv, the same process),
// so that it runs the version the folder now holds and finds its folder where it is; the outcome
// goes with it.
PendingOutcome FinishPendingUpdateAtStart(char** argv);
