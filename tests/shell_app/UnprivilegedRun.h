// The real program started as the unprivileged user "nobody" (setpriv), for what root would pass
// through: a file of mode 000, a folder whose mode takes no writes. The run's home, cache, runtime
// and working folders become nobody's, and the program folder too when the program is to write
// there; what the test makes afterwards stays the test user's.
#pragma once

#include <string>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"

// The launcher's words (ScratchProgram::Start), or empty with *why where this user is not root or
// nobody cannot run the program from its folder.
std::vector<std::string> StartAsNobody(ScratchProgram& run, bool programFolderWritable, std::string* why);

// Runs the words; true when they ran and exited 0.
bool RunsToTheEnd(const std::vector<std::string>& words);
