/*
 * Collects saves that failed, from any thread, into one capped list guarded by g_lock. Each
 * failure that is kept posts PN_SAVE_FAILED to the main window, which drains the list through
 * TakeFailedSaves. Failed writes of the settings come in through ReportFailedSettingsSave, which
 * is called either directly or, after WatchSettingsWrites, by CIniFile.
 */
#include "program/SaveFailures.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include "common/PrivateNotify.h"
#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/TempJournal.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/Settings.h"
#include "program/TempJournalFolders.h"
#include "util/FolderAccess.h"
#include "util/IniFile.h"

namespace {

// Failures come in while a box is up; the main window tells one of each cause, so a few suffice.
constexpr std::size_t kMostKept = 64;

// Guards g_failures, since reports come from any thread while the main window takes them.
std::mutex g_lock;
std::vector<FailedSave> g_failures;

}  // namespace

SaveFailureCause SaveFailureCauseOf(int error) {
  // A disk error decides alone; otherwise the folder is probed before the journal, so a folder
  // that takes no file is the cause named.
  if (error == ENOSPC || error == EDQUOT) return SaveFailureCause::kDiskFull;
  if (!FolderTakesNewFiles(ProgramFolderUtf8())) return SaveFailureCause::kFolderTakesNoFile;
  if (!TempJournalTakesNotes(TempJournalPath())) return SaveFailureCause::kJournalTakesNoNote;
  return SaveFailureCause::kOther;
}

void ReportFailedSave(FailedSave failure) {
  ORV_TRACE_WARN("files", "%s was not saved (cause %d)", failure.file.c_str(), static_cast<int>(failure.cause));
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // Once 64 are kept, further failures are only traced: nothing is kept and no notice is posted.
    if (g_failures.size() >= kMostKept) return;
    g_failures.push_back(std::move(failure));
  }
  // Posted after the lock is released, so the main window never waits on it.
  PostPrivateNotify(g_hMainWnd, PN_SAVE_FAILED, 0);
}

std::vector<FailedSave> TakeFailedSaves() {
  std::lock_guard<std::mutex> hold(g_lock);
  // The list is left empty, so the cap counts anew from the next report.
  return std::exchange(g_failures, {});
}

bool StandsAt(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link to nothing still counts as standing.
  return ::lstat(PathToNative(path.c_str()).c_str(), &st) == 0;
}

void ReportFailedSettingsSave(DWORD error) {
  FailedSave failure{kSettingsFile, true, SaveFailureCause::kOther, {}, StandsAt(SettingsFilePath())};
  if (error == ERROR_DISK_FULL) {
    failure.cause = SaveFailureCause::kDiskFull;
  } else if (ProfileFileUnreadable(SettingsFilePath().c_str())) {
    failure.cause = SaveFailureCause::kSettingsUnreadable;
  } else {
    // Passing 0 skips the errno check, so the cause comes only from probing the folder and the
    // journal.
    failure.cause = SaveFailureCauseOf(0);
    failure.detail = "error " + std::to_string(error);
  }
  ReportFailedSave(std::move(failure));
}

void WatchSettingsWrites() { CIniFile::SetWriteFailureReport(ReportFailedSettingsSave); }
