// Removing a clip's own files: its peak index in "dat" and its PCM cache in "pcmdat" beside the
// program. The record that names them comes from a list file, which is outside data, so a path is
// trusted only when it names a file directly inside its folder.
#pragma once

#include "clips/ClipRecord.h"

// Whether path names a file directly inside the program folder's subfolder `folder`.
bool IsClipFileIn(const char* path, const char* folder);

// Deletes both files when both paths pass IsClipFileIn (the audio file itself stays); false,
// deleting nothing, when either does not.
bool RemoveClipFiles(const ClipRecord& record);
