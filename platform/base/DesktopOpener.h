// Opening a link or a file with the desktop's programs: xdg-open first, then the desktop's web
// browser (x-www-browser, the commands of $BROWSER, the xdg-mime default for text/html). Every
// program is started through argv, never a shell, with the target as one argument.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Types.h"

// The full path of an executable found in the absolute folders of PATH; empty when none.
PLATFORM_API std::string FindProgramOnPath(const char* program);

// True when a program took the target (UTF-8): it exited with status 0, or it was still running
// a moment after it started. A target that no program took is traced.
PLATFORM_API bool DesktopOpen(const std::string& targetUtf8);

// How a target handed to DesktopOpenInBackground came out: true when a program took it.
using DesktopOpenDone = std::function<void(bool opened)>;

// Starts DesktopOpen on a thread of its own and returns at once, so a window that asks is not held
// while the opener decides; that thread waits for the program it started until it ends. `done`
// runs once on that thread with the outcome. One opener runs for a target until its outcome is
// known (it ended, or it ran for the settle time): asking again until then starts nothing and hears
// that outcome; asking after it opens the target again, since a browser started fresh runs until
// it is closed. False, at once, when no opener, browser or desktop default could be found at all
// (traced); `done` never runs then.
PLATFORM_API bool DesktopOpenInBackground(const std::string& targetUtf8, DesktopOpenDone done = {});

// How many openers started by DesktopOpenInBackground have not ended yet.
PLATFORM_API int DesktopOpenersRunning();

// How long a program that keeps running is waited for before it counts as having taken the target
// (1.5 s); tests change it. Returns the previous one.
PLATFORM_API std::chrono::milliseconds SetDesktopOpenSettleTime(std::chrono::milliseconds settle);

// The command that a desktop entry's text (a ".desktop" file) gives for the target: the words of
// its "[Desktop Entry]" Exec value, its file and URL field codes replaced by the target as one
// word; empty when the entry names no command.
PLATFORM_API std::vector<std::string> DesktopEntryCommand(const std::string& entryText, const std::string& target);
