// What the window manager is told of a top-level window: what kind of window it is, its title and
// its icon.
#pragma once

#include <string>

#include "platform/base/Types.h"

enum class WindowKind { Normal, Dialog, Menu, DropDown, Tooltip };

// Menus, tooltips and drop-down lists by their class; an owned window with a caption or of the
// dialog class is a dialog, an owned pop-up without either (a balloon) is taken as a tooltip.
PLATFORM_API WindowKind DisplayWindowKind(HWND topLevel);
// The top-level window the display makes it transient for: its owner's root; null when unowned.
PLATFORM_API HWND DisplayTransientOwner(HWND topLevel);
// The caption in UTF-8 (the program's text is GB18030). Only on the window's own thread: asking
// another could wait on it.
PLATFORM_API std::string DisplayTitle(HWND topLevel);
// The icon the window or its class names, else its owner's; null when none does.
PLATFORM_API HICON DisplayIcon(HWND topLevel);
