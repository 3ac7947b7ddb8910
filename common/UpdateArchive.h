// The update archive the program downloads into its folder and the updater installs from there.
#pragma once

constexpr char kUpdateArchiveName[] = "softup.rar";
