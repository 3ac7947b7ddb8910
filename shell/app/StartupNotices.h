// What the start-up tells the user once the main window shows, each in a box of its own: what it
// found that does not stop the program but that the user should know. Saves that fail later are
// told in the same boxes.
#pragma once

#include <string>

#include "program/SaveFailures.h"

struct StartupNotice {
  std::string text;
  std::string title;
};

// The program folder takes no file: the program runs, but keeps none of its settings or lists.
StartupNotice ReadOnlyFolderNotice();
// The folder takes files but the journal of temporary files takes no note: the same for the user.
StartupNotice JournalNotice();
// The settings file stands but cannot be read: it is kept as it is, and the run writes no settings.
StartupNotice UnreadableSettingsNotice();
// A list that did not read back whole was kept aside (program text path) before a save replaced it:
// told when the save made the copy, or at the next start when that run ended first.
StartupNotice DamagedListNotice(const char* listFile, const std::string& copyPath);
// Several such copies in the program folder (program text) not told yet, told together.
StartupNotice DamagedListsNotice(std::size_t copies, const std::string& programFolder);
// A list or the settings that were not saved, and why.
StartupNotice FailedSaveNotice(const FailedSave& failure);
