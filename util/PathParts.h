// Parts of a path written with "\" or "/" between folders.
#pragma once

#include "platform/base/Base.h"

// Up to and including the last separator; empty text when there is none.
CString PathFolderPart(const char* path);
// From the last "." of the file name to the end; empty text when the name has none.
CString PathExtension(const char* path);
// The part after the last separator; without keepExtension cut before its first ".".
CString PathFileName(const char* path, BOOL keepExtension);
