// The box the start shows when it may not load the program proper (an update left the folder in a
// state it cannot end): drawn straight on the X display with the system's X and text libraries,
// opened only then, never with the window layer of the program folder, which may be of either version.
#pragma once

#include <string>

// Shows the text (UTF-8) under the title with one button, "确定", until the user closes it by the
// button, Enter, Escape or the window manager. False, showing nothing, with why in *why, when the
// libraries do not load or no X display opens.
bool ShowStartBox(const std::string& title, const std::string& text, std::string* why);
