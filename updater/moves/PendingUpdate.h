// What the start of either program does before anything else: an update whose moves were stopped
// (a kill, a power cut) is finished or rolled back, so the program runs on all old files or all new
// ones. Nothing here loads a library of the program folder.
#pragma once

#include <string>

// The running program file, and its folder.
std::string ThisProgramFile();
std::string ThisProgramFolder();

// Ends the moves a stopped update noted in the folder, under the folder's lock. A process that holds
// the lock now is itself in the middle of its moves and ends them; nothing is done then. False, with
// a line on standard error, when the moves can be neither finished nor rolled back.
bool FinishPendingUpdate(const std::string& folder);

// The first step of either program: FinishPendingUpdate in the program's folder. When that moved the
// running program's own file, the program is started again from its name (execv, the same process),
// so that it runs the version the folder now holds and finds its folder where it is.
void FinishPendingUpdateAtStart(char** argv);
