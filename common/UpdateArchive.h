// The update archive the program downloads into its folder and the updater installs from there.
#pragma once

constexpr char kUpdateArchiveName[] = "softup.rar";
// Left in the program folder by the hand-over to the updater, before it starts it, and removed by
// the updater once it has ended: no archive there then means the update was used (its moves ended by a
// start of either program), not that there was none to install.
constexpr char kHandOverMarkName[] = ".update-handed-over";
