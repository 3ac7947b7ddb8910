/*
 * Keeps three version numbers: the running program's own, the one the user put off, and the
 * highest announced version taken so far. LoadVersionSettings sets g_nCurrentVersion and
 * g_skipped, and both are read by ShouldOfferUpdate, so it must run at start-up before any offer
 * is judged. SkipVersion updates g_skipped in memory and in the settings file together.
 * TakeAnnouncedVersion reads and writes its key on its own and shares no state with the rest.
 */
#include "program/ProgramVersion.h"

#include <cstdlib>
#include <string>

#include "platform/afx/Afx.h"
#include "platform/base/Errors.h"
#include "platform/base/ProfileEdit.h"
#include "program/Globals.h"
#include "program/SaveFailures.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "util/IniFile.h"

namespace {

constexpr int kBuiltInVersion = 8;
constexpr int kForcedMode = 3;
constexpr char kInstalledKey[] = "最新软件版本";
constexpr char kSkippedKey[] = "跳过软件版本";
constexpr char kAnnouncedKey[] = "已接受公告版本";

// The put-off version; 0 when the stored value is missing or not positive.
int g_skipped = 0;

}  // namespace

int ProgramVersion() {
  CString text;
  if (!text.LoadString(IDS_PROGRAM_VERSION)) return kBuiltInVersion;
  const int version = std::atoi(text.GetString());
  // atoi gives 0 for text that is not a number, so text such as "x" or "1" falls back to 8.
  return version > 1 ? version : kBuiltInVersion;
}

void LoadVersionSettings(ProfileEdit& settings) {
  g_nCurrentVersion = ProgramVersion();
  // The key is written only when it differs: a stored 7 with a running 9 writes "9", while a
  // stored 9 writes nothing.
  if (static_cast<int>(settings.GetInt(kSettingsSection, kInstalledKey, CIniFile::kMissing)) != g_nCurrentVersion) {
    settings.WriteString(kSettingsSection, kInstalledKey, std::to_string(g_nCurrentVersion).c_str());
  }
  const int skipped = static_cast<int>(settings.GetInt(kSettingsSection, kSkippedKey, CIniFile::kMissing));
  g_skipped = skipped > 0 ? skipped : 0;
}

void LoadVersionSettings() {
  ProfileEdit settings(SettingsFilePath().c_str());
  LoadVersionSettings(settings);
  // A commit that fails is reported with the platform's error, as for any other settings write.
  if (!settings.Commit()) ReportFailedSettingsSave(GetLastError());
}

void SkipVersion(int version) {
  g_skipped = version;
  CIniFile().WriteInt(kSkippedKey, kSettingsSection, kSettingsFile, version);
}

int SkippedVersion() { return g_skipped; }

bool ShouldOfferUpdate(int latestVersion, int updateMode) {
  if (latestVersion <= g_nCurrentVersion) return false;
  // With current 8 and skipped 10, an announced 10 is offered only in mode 3, and an announced 11
  // is offered in any mode.
  return updateMode == kForcedMode || latestVersion > g_skipped;
}

bool TakeAnnouncedVersion(int version) {
  const CIniFile file;
  const int highest = file.GetInt(kSettingsSection, kAnnouncedKey, kSettingsFile);
  // A folder that never took one still refuses an announcement older than the program itself.
  if (version < highest || version < ProgramVersion()) return false;
  // An equal version is taken again without a write, so replaying the highest announcement still
  // returns true.
  if (version > highest) file.WriteInt(kAnnouncedKey, kSettingsSection, kSettingsFile, version);
  return true;
}
