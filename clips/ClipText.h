// Text helpers that every clip adder shares. Texts are code page 936.
#pragma once

#include <cstddef>
#include <string>

// The text without its trailing blanks (code 32); everything before them is kept.
std::string TrimTrailingBlanks(const char* text);

// The part after the last separator ("\" or "/"), or the whole text when there is none. A 0x5C
// trail byte of a double-byte character is no separator.
const char* FileNameFromPath(const char* path);

// Copies text into a fixed field, cut at a character boundary so that the field stays terminated
// and holds no half character; true when the whole text fitted.
bool CopyTextField(char* field, std::size_t fieldSize, const char* text);
template <std::size_t N>
bool CopyTextField(char (&field)[N], const char* text) {
  return CopyTextField(field, N, text);
}
