// What SDL leaves out of a top-level window on an X display: the title in UTF-8 in both title
// properties, the owner it is transient for and its window type, whether it stays above others,
// and whether a window manager runs at all. Each call does nothing where the window is not on X.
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
// Keeps the window above the others (_NET_WM_STATE_ABOVE) or lets it go: asks the window manager
// for a mapped window while one runs, else marks the window for a manager that takes it later.
// False where the window is not on X.
bool X11SetAbove(SDL_Window* win, bool above);
// Makes a shown window transient for another (none: for no window), and modal for it or not: a
// window manager raises the owner with a window modal for it.
void X11SetTransientFor(SDL_Window* win, SDL_Window* owner, bool modal);

// What an X event SDL passed on (SDL_SYSWMEVENT) tells. For a pointer event: where the pointer was
// on the screen as it left, the place its window-relative coordinates cannot give while the window
// moves.
bool X11PointerOnScreen(const SDL_SysWMmsg* msg, int* x, int* y);
// A window manager took a window of ours into its frame (it started, or maps the window).
bool X11TakenByWindowManager(const SDL_SysWMmsg* msg);
