// Shortcuts. On this system a shortcut is a freedesktop desktop entry: a program
// target becomes an application entry that runs it, a web or mail address a link entry.
#pragma once

#include <string>

#include "platform/base/Types.h"

#define HOTKEYF_SHIFT 0x01
#define HOTKEYF_CONTROL 0x02
#define HOTKEYF_ALT 0x04
#define HOTKEYF_EXT 0x08

class PLATFORM_API ShellLink {
 public:
  // Program text: an absolute path of a program, or an http, https or mailto address.
  // A path ".../Name.exe" names the program ".../Name" where only that exists.
  HRESULT SetPath(const char* target);
  // Desktop entries have no hot keys; the key is kept and not written.
  HRESULT SetHotkey(WORD hotkey);
  // Writes the entry to linkPath (program text); a ".lnk" name is written as ".desktop".
  // E_INVALIDARG for a missing or unusable target or name, E_FAIL when the file cannot be written.
  HRESULT Save(const char* linkPath, BOOL remember);

 private:
  std::string target_;  // UTF-8
  WORD hotkey_ = 0;
};

// The text of a desktop entry for a target; empty when the target cannot be written safely.
// name and target are UTF-8. Exposed for the tests of its escaping.
PLATFORM_API std::string DesktopEntryText(const std::string& name, const std::string& target);
