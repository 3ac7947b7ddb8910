// The environment checks that start-up makes before anything else, and the updater files that
// an update leaves behind.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"

// The title of every box the start-up shows, a refusal or a notice.
extern const char kStartupBoxTitle[];

// What a failed check tells the user before the program ends.
struct StartupRefusal {
  std::string text;
  std::string title;
};

// The program folder's lock must be held: two copies on one folder save their lists over each
// other's, and a lock file that cannot be opened or locked leaves no way to tell.
std::optional<StartupRefusal> CheckFolderLock(bool locked);
// A wave output must exist: the program plays everything it makes.
std::optional<StartupRefusal> CheckSoundOutput(UINT outputDevices);
// The number after the first "." of a DirectX version text ("4.09.00.0904" gives 9); -1 when
// the text holds no such number.
int DirectXMinorNumber(const char* version);
// Refuses versions below 7. No key (null) and a text without a number pass.
std::optional<StartupRefusal> CheckDirectX(const char* version);
// The "Version" value under the machine's DirectX key; empty when the key does not open.
std::optional<std::string> ReadDirectXVersion();

// The file name a retired updater is moved to, deleted at the next start.
extern const char kRetiredUpdaterName[];
void DeleteRetiredUpdater(const std::string& folder);
// Moves "Pelluck.exe" of the folder to the retired name; one attempt, true when it moved.
bool RetireUpdater(const std::string& folder);
