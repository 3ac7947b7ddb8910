// What SDL leaves out of a top-level window on an X display: the title in UTF-8 in both title
// properties, the owner it is transient for and its window type, and whether a window manager
// runs at all. Each call does nothing where the window is not on X.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/display/WindowLook.h"

// WM_NAME and _NET_WM_NAME as UTF8_STRING.
void X11SetTitle(SDL_Window* win, const std::string& utf8);
// WM_TRANSIENT_FOR and _NET_WM_WINDOW_TYPE, and no decorations for a manager started at any time;
// before the window is mapped, so the manager sees them.
void X11SetRole(SDL_Window* win, SDL_Window* owner, WindowKind kind);
// Puts the windows (topmost first) in that order on the screen where they are not already. Without a
// window manager every window is stacked; with one only those outside its control (menus, lists,
// tips), as it keeps its own windows' order.
void X11Restack(const std::vector<SDL_Window*>& topFirst);
// Whether the window is on an X display where no window manager announces itself.
bool X11WithoutWindowManager(SDL_Window* win);
