// Analysis files that no list names: a run killed while it added a clip has made the clip's peak
// index in "dat" and its PCM cache in "pcmdat" but not yet saved the list that would name them.
#pragma once

#include <string>

// Whether the name has the form the program gives a clip's analysis files (ClipFileNames.h).
bool IsClipFileName(const std::string& name);

// Removes from "dat" and "pcmdat" of the program folder (program text) the regular files of that
// form that no clip list names. Run only while no other copy of the program uses the folder.
// Nothing is removed when a list is there but cannot be read. Returns how many were removed.
int RemoveOrphanClipFiles(const std::string& programFolder);
