// The start-up's care of the clip lists and their analysis files. A list keeps the absolute paths
// of the folder where each clip was added; a program folder that was moved or copied reads them as
// its own files, and its lists are written back with its own paths. Analysis files that no list
// names are what a run killed while it added a clip left: its peak index in "dat" and its PCM cache
// in "pcmdat", made before the list that would name them was saved.
#pragma once

#include <string>

// Whether the name has the form the program gives a clip's analysis files (ClipFileNames.h).
bool IsClipFileName(const std::string& name);

// Writes back every list of the program folder (program text) that reads back whole and names
// analysis files of another folder, with the paths of this folder. Returns how many were written.
int RebaseClipLists(const std::string& programFolder);

// Removes from the program folder's own "dat" and "pcmdat" the regular files of that form whose
// name neither a clip list nor a kept copy of a damaged list (DamagedListCopy.h) names. Nothing is
// removed unless every list reads back whole and every copy can be read far enough to name what
// each of its records named, and nothing is removed from a "dat" or "pcmdat" that is a link. Run
// only while no other copy of the program uses the folder. Returns how many were removed.
int RemoveOrphanClipFiles(const std::string& programFolder);
