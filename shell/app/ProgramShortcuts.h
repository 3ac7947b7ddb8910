// The program's shortcuts: desktop entries in the user's desktop and applications folders.
#pragma once

#include <string>

#include "platform/base/Types.h"

// 1 when the shortcut file was written, 0 otherwise.
int CreateShellLink(const char* target, const char* linkPath);
// Tells the shell of a created item and of its folder.
void NotifyShellOfPath(LONG eventId, const char* path);

// Where CreateProgramShortcuts writes, read from the shell folders; a field is empty when
// its value is missing.
struct ShortcutFolders {
  std::string desktop;
  std::string programs;
  std::string templates;
};
ShortcutFolders UserShortcutFolders();

// The four shortcuts of the program: on the desktop and in a "Zentravo" folder of the
// applications. Each is written only when missing; nothing is written while the program runs
// from the templates or the temporary folder. Returns the count written.
int CreateProgramShortcuts(const std::string& programPath, const ShortcutFolders& folders,
                           const std::string& tempFolder);
// Start-up's call: the running program, the user's folders and the system's temporary folder.
int CreateProgramShortcuts();
