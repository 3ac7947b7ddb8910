// The lock file beside the program: whoever holds its lock owns the program folder (the running
// program, or the updater while it replaces the program's files).
#pragma once

constexpr char kProgramLockName[] = "Orvane.lock";
