// The desktop's clipboard, where the display has one. The clipboard tells it when this process
// takes the clipboard and reads from it what another program put there; the display serves other
// programs from what the clipboard holds (user::ClipboardBytes). Without a driver the clipboard
// stays within the process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/user/Clipboard.h"

// When a question to the program that holds the desktop's clipboard is given up.
using ClipboardDeadline = std::chrono::steady_clock::time_point;

// Formats are CF_TEXT (GB18030 text, no terminator) and CF_DIB (a packed DIB).
struct ClipboardDriver {
  // This process now holds the clipboard.
  void (*claim)();
  // Another program holds the desktop's clipboard.
  bool (*foreign)();
  // The formats the desktop's clipboard can give, as its holder tells them by `until` (none when it
  // has not by then).
  std::vector<UINT> (*formats)(ClipboardDeadline until);
  // The desktop's clipboard in the format; given up when it has not come whole by `until`.
  ClipboardRead (*read)(UINT format, std::string* bytes, ClipboardDeadline until);
};

// Replaces the registered driver (null: the process's own clipboard only) and returns the old one.
PLATFORM_API const ClipboardDriver* RegisterClipboardDriver(const ClipboardDriver* driver);

namespace user {

// What the process's clipboard holds in CF_TEXT or CF_DIB (made from CF_BITMAP where needed), copied.
PLATFORM_API bool ClipboardBytes(UINT format, std::string* bytes);

}  // namespace user
