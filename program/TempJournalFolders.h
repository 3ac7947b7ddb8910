// The folders in which the journal of temporary files may remove what an ended run left: the
// program folder's "dat", "pcmdat" and "keydat" (the program folder itself is the journal's own)
// and the output folder the settings name.
#pragma once

#include <string>
#include <vector>

// UTF-8 paths; the output folder as the settings file names it now, with its links resolved, since
// the user may name any folder for it.
std::vector<std::string> TempJournalFolders();
