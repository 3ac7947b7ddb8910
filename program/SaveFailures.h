// Saves of the user's lists and settings that did not reach the disk. Whoever saves reports the
// failure here, from any thread; the main window tells the user in a box what was not saved and
// why, once for each file and cause in a run (a full disk, which fails every save until room is
// made, once for all).
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

enum class SaveFailureCause {
  kDiskFull,
  kFolderTakesNoFile,   // the program folder (mounted read-only, say)
  kJournalTakesNoNote,  // the journal of temporary files, where every temporary is noted first
  kSettingsUnreadable,  // the settings file stands but cannot be read, so it is never replaced
  kDamagedListNotKept,  // a damaged list could not be kept aside before the save replaced it
  kOther,
};

struct FailedSave {
  std::string file;  // its name in the program folder (program text)
  bool settings = false;
  SaveFailureCause cause = SaveFailureCause::kOther;
  std::string detail;  // the system's word, for kOther
  bool stood = true;   // a file stood under its name, and stays as it was
};

// Whether anything stands under the path (program text): a file, a folder, a link to nothing.
bool StandsAt(const std::string& path);

// Why a write in the program folder failed (errno of the failed step): the disk's answer, else what
// the program folder and its journal take now.
SaveFailureCause SaveFailureCauseOf(int error);
// Keeps the failure for the main window and tells it (PN_SAVE_FAILED); from any thread.
void ReportFailedSave(FailedSave failure);
// The failures reported since the last call.
std::vector<FailedSave> TakeFailedSaves();
// A write of the settings that did not reach the file, with the platform's error.
void ReportFailedSettingsSave(DWORD error);
// From here on every write of the settings through CIniFile that does not reach the file is reported.
void WatchSettingsWrites();
