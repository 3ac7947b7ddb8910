#include "program/ProgramVersion.h"

#include <cstdlib>

#include "platform/afx/Afx.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "util/IniFile.h"

namespace {

constexpr int kBuiltInVersion = 8;
constexpr int kForcedMode = 3;
constexpr char kInstalledKey[] = "最新软件版本";
constexpr char kSkippedKey[] = "跳过软件版本";
constexpr char kAnnouncedKey[] = "已接受公告版本";

int g_skipped = 0;

}  // namespace

int ProgramVersion() {
  CString text;
  if (!text.LoadString(IDS_PROGRAM_VERSION)) return kBuiltInVersion;
  const int version = std::atoi(text.GetString());
  return version > 1 ? version : kBuiltInVersion;
}

void LoadVersionSettings() {
  const CIniFile file;
  g_nCurrentVersion = ProgramVersion();
  if (file.GetInt(kSettingsSection, kInstalledKey, kSettingsFile) != g_nCurrentVersion) {
    file.WriteInt(kInstalledKey, kSettingsSection, kSettingsFile, g_nCurrentVersion);
  }
  const int skipped = file.GetInt(kSettingsSection, kSkippedKey, kSettingsFile);
  g_skipped = skipped > 0 ? skipped : 0;
}

void SkipVersion(int version) {
  g_skipped = version;
  CIniFile().WriteInt(kSkippedKey, kSettingsSection, kSettingsFile, version);
}

int SkippedVersion() { return g_skipped; }

bool ShouldOfferUpdate(int latestVersion, int updateMode) {
  if (latestVersion <= g_nCurrentVersion) return false;
  return updateMode == kForcedMode || latestVersion > g_skipped;
}

bool TakeAnnouncedVersion(int version) {
  const CIniFile file;
  const int highest = file.GetInt(kSettingsSection, kAnnouncedKey, kSettingsFile);
  if (version < highest) return false;
  if (version > highest) file.WriteInt(kAnnouncedKey, kSettingsSection, kSettingsFile, version);
  return true;
}
