// Which version is installed, which one the user put off, and whether an announced one is offered.
// A release's version stands in its resources (string IDS_PROGRAM_VERSION), so the files that an
// update installs say which version they are.
#pragma once

class ProfileEdit;

// The version of the running program; 8 when its resources name none.
int ProgramVersion();
// Start-up: the running version becomes g_nCurrentVersion and is recorded under "最新软件版本"
// when the settings name another (so a new version records itself on its first start, never
// before it is installed); the put-off version is read from "跳过软件版本".
void LoadVersionSettings();
// The same within an edit of the settings file that the caller commits.
void LoadVersionSettings(ProfileEdit& settings);
// "暂时不升级" with the tick: this version is not offered again unless it is forced.
void SkipVersion(int version);
int SkippedVersion();
// A newer version is offered unless the user put it off; a forced one always is.
bool ShouldOfferUpdate(int latestVersion, int updateMode);
// A verified announcement is taken only when its version is at least the highest one taken
// before (kept under "已接受公告版本") and at least the installed program's own, so a replayed
// older announcement moves nothing. A taken higher version is recorded.
bool TakeAnnouncedVersion(int version);
