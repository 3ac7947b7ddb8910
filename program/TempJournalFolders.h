// The journal of temporary files beside the program, and the folders in which it may remove what
// an ended run left: the program folder's "dat", "pcmdat", "keydat" and "pic" (the program folder
// itself is the journal's own) and the output folder the settings name.
#pragma once

#include <string>
#include <vector>

// "Orvane.journal" in the program folder (UTF-8 path).
std::string TempJournalPath();

// UTF-8 paths; the output folder as the settings file names it now, with its links resolved, since
// the user may name any folder for it.
std::vector<std::string> TempJournalFolders();
