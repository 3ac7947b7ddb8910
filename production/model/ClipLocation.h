// Where a key word's clip lives: a stored clip name may be a folder, a backslash and a file name;
// the file is kept in the key-data folder under the part after the last backslash and fetched as
// the clip base address followed by that part. The part must be a plain file name, else neither a
// path nor an address is made of it.
#pragma once

#include <string>

// The part after the last backslash when there is one after the first character, else the name.
std::string ClipNamePart(const char* clip);
// The key-data path of the clip; empty when the name part is no plain file name.
std::string ClipFilePath(const char* clip);
// The clip base address followed by the name part; empty when the name part is no plain file name.
std::string ClipAddress(const char* clip);
// The address of the clip stored at a key-data path (the file name after the last "/").
std::string ClipAddressOfPath(const char* path);
