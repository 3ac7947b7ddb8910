// The files a page may delete for a clip: its own peak index and PCM cache, made by the program in
// the "dat" and "pcmdat" folders beside it. A list file can name any path; a path that lies
// anywhere else, or reaches there through a link, is never deleted.
#pragma once

#include <string>

#include "clips/ClipRecord.h"

// True when `path` names a file directly inside the program folder's subfolder `folder`, once
// links and ".." are resolved. Paths are program text.
bool IsOwnClipFile(const std::string& programFolder, const char* folder, const char* path);

// Deletes the clip's peak index and PCM cache where they are the program's own files.
void DeleteOwnClipFiles(const std::string& programFolder, const ClipRecord& record);
