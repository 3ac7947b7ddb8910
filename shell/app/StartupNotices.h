// What the start-up tells the user once the main window shows, each in a box of its own: what it
// found that does not stop the program but that the user should know.
#pragma once

#include <string>

struct StartupNotice {
  std::string text;
  std::string title;
};

// The program folder takes no file: the program runs, but keeps none of its settings or lists.
StartupNotice ReadOnlyFolderNotice();
// A list that did not read back whole was kept aside (program text path) before a save replaced it:
// told when the save made the copy, or at the next start when that run ended first.
StartupNotice DamagedListNotice(const char* listFile, const std::string& copyPath);
