// A program started on a test's X server: DISPLAY names the server, its output goes nowhere.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// `argv[0]` is looked for on the PATH unless it holds a slash; -1 when it could not start.
pid_t StartOnDisplay(const std::string& display, std::vector<std::string> argv);
