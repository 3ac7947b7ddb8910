// What the main window tells the user in boxes of their own beside the start-up's refusals: what the
// start found in the program folder (a folder or journal that takes nothing, settings that cannot
// be read, kept copies of damaged lists) and the saves that fail while it runs.
#include "platform/Platform.h"
#include "platform/base/Profile.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/TempJournal.h"
#include "platform/base/Trace.h"
#include "program/SaveFailures.h"
#include "program/Settings.h"
#include "program/TempJournalFolders.h"
#include "program/ToldListCopies.h"
#include "shell/app/OrvaneDlg.h"

// Before the settings are read: a save that fails for what the start will tell anyway is not told
// twice.
void COrvaneDlg::CheckProgramFolder() {
  TakeFailedSaves();  // what failed before this window had one to tell it in
  WatchSettingsWrites();
  const auto found = [this](const char* what, StartupNotice notice, SaveFailureCause cause) {
    m_folderNotices.push_back({what, std::move(notice)});
    m_toldSaveCauses.insert(static_cast<int>(cause));
  };
  if (!m_services.folderWritable()) {
    found("the program folder takes no file", ReadOnlyFolderNotice(), SaveFailureCause::kFolderTakesNoFile);
  } else if (!TempJournalTakesNotes(TempJournalPath())) {
    found("the journal of temporary files takes no note", JournalNotice(), SaveFailureCause::kJournalTakesNoNote);
  }
  if (ProfileFileUnreadable(SettingsFilePath().c_str())) {
    found("the settings file cannot be read", UnreadableSettingsNotice(), SaveFailureCause::kSettingsUnreadable);
  }
}

// What the start-up found that the user should know but that does not stop the program, each in a
// box of its own above the main window: what the program folder takes, and the copies of damaged
// lists that a run made but did not tell (it was ended first).
LRESULT COrvaneDlg::OnStartupNotices(WPARAM, LPARAM) {
  if (m_bClosing) return 0;
  int told = 0;
  for (const auto& [what, notice] : m_folderNotices) {
    if (!TellInBox("start-up", what.c_str(), notice)) return 0;
    ++told;
  }
  const int copies = TellListCopies("start-up");
  if (copies < 0) return 0;
  ORV_TRACE_INFO("main window", "start-up notices: %d told", told + copies);
  return 0;
}

// The kept copies of damaged lists that the user has not been told of, in one box: the settings
// record them as told, and copies whose box is up already are passed over. The number of boxes
// shown, or -1 when the box was not answered.
int COrvaneDlg::TellListCopies(const char* when) {
  const std::string folder = ProgramFolderGb();
  std::vector<DamagedListCopy> untold = UntoldListCopies(folder);
  std::erase_if(untold, [this](const DamagedListCopy& copy) { return !m_toldCopies.insert(copy.name).second; });
  if (untold.empty()) return 0;
  const DamagedListCopy& first = untold.front();
  const std::string what = untold.size() == 1 ? std::string(first.listFile) + " kept aside as " + first.name
                                              : std::to_string(untold.size()) + " damaged lists kept aside";
  const StartupNotice notice = untold.size() == 1 ? DamagedListNotice(first.listFile, folder + "/" + first.name)
                                                  : DamagedListsNotice(untold.size(), folder);
  const bool answered = TellInBox(when, what.c_str(), notice);
  // Shown is told, even when a signal closed the box with the program.
  std::vector<std::string> names;
  for (const DamagedListCopy& copy : untold) names.push_back(copy.name);
  RecordToldListCopies(folder, names);
  return answered ? 1 : -1;
}

// Each list or settings save that failed, told once for each file and cause in a run. A cause the
// start-up told, or a full disk, was told for every file at once.
void COrvaneDlg::OnFailedSaves() {
  for (const FailedSave& failure : TakeFailedSaves()) {
    const int cause = static_cast<int>(failure.cause);
    if (m_toldSaveCauses.count(cause) != 0 || !m_toldSaveFiles.insert({cause, failure.file}).second) continue;
    if (failure.cause == SaveFailureCause::kDiskFull) m_toldSaveCauses.insert(cause);
    const std::string what = failure.file + " not saved";
    if (!TellInBox("save", what.c_str(), FailedSaveNotice(failure))) return;
  }
}

// False when the box was not answered: the program is closing, and nothing more is told.
bool COrvaneDlg::TellInBox(const char* when, const char* what, const StartupNotice& notice) {
  ORV_TRACE_INFO("main window", "%s notice: %s", when, what);
  return MessageBoxA(m_hWnd, notice.text.c_str(), notice.title.c_str(), MB_OK) != 0 && !m_bClosing;
}
