// Checks and cleaning of the names stored in zip entries. Names are
// multibyte text: a byte above 0x80 starts a two-byte character, whose
// trail byte is never taken for a separator.
#pragma once

#include <string>
#include <string_view>

// The name with drive prefixes, leading separators and everything up to a
// parent-folder component removed, repeated until nothing matches.
std::string CleanEntryName(std::string_view name);

// True when the stored name is a plain relative path: no part is empty, "."
// or "..", no drive, not absolute. One trailing separator (a folder entry) is
// allowed.
bool IsSafeEntryName(std::string_view name);
