// Whether a folder takes new files, asked of the file system itself rather than of the mode bits:
// a read-only mount, an ACL or a privileged user all answer differently from what the bits say.
#pragma once

#include <string>

// True when a file can be created in the folder (on-disk path). The probe is a file without a name
// (O_TMPFILE), so nothing is left however the program ends; a file system without such files is
// asked through access() and its mount flags instead.
bool FolderTakesNewFiles(const std::string& nativeFolder);
