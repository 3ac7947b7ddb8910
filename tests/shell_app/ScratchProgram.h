// The real programs in a scratch program folder, started headless as a desktop session starts them:
// a home, cache and runtime folder of their own (the sound system keeps its state in the runtime
// folder) and a working folder apart from the program folder.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "clips/ClipRecord.h"
#include "tests/shell_online/TestSupport.h"

struct ScratchProgram {
  ScratchFolder program, home, cwd, cache, runtime;

  // Copies the programs (each finds its folder from its own file) and the resources of the modules
  // from the build; the libraries may be links.
  void Install(std::initializer_list<const char*> programs, std::initializer_list<const char*> modules);
  // Starts Orvane with the variables added to its environment (they replace the standard ones of the
  // same name); its error output goes to the file
  // when one is named. A launcher given (a program and its arguments, found on PATH) is started with
  // Orvane's path as its last argument and execs it. -1 when it could not start.
  pid_t Start(const std::vector<std::string>& environment = {}, const std::string& errorFile = "",
              const std::vector<std::string>& launcher = {}) const;
  // The environment Start gives: the variables given, then the standard ones not given.
  std::vector<std::string> Environment(const std::vector<std::string>& environment = {}) const;
};

// Waits for the child to end and takes its wait status; false when it still runs when the guard
// runs out.
bool WaitForEnd(pid_t child, int& status, std::chrono::seconds guard);

// Whether the process holds the flock of the file, as /proc/locks shows it.
bool HoldsLock(pid_t pid, const std::string& path);

// LD_PRELOAD's value for a library preloaded into the program: behind the sanitizer's runtime when
// the test runs under one (the runtime must come first in a sanitized program's library list).
std::string PreloadList(const std::string& library);

// An MP3 clip added to a list of the folder as the pages add one: its analysis files reserved in the
// folder's "dat" and "pcmdat" under a time of that minute, and written by the scan. The record the
// list would hold.
ClipRecord ScanClipInto(const std::string& folder, const std::string& mp3, int minute);
