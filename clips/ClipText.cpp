/*
 * Text helpers for clip records: trimming trailing blanks, taking a path's file name, and copying
 * text into fixed fields one whole character at a time.
 */
#include "clips/ClipText.h"

#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"

std::string TrimTrailingBlanks(const char* text) {
  if (text == nullptr) return {};
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}

const char* FileNameFromPath(const char* path) {
  if (path == nullptr) return "";
  return path + (LastSeparator(path) + 1);
}

bool CopyTextField(char* field, std::size_t fieldSize, const char* text) {
  if (field == nullptr || fieldSize == 0) return false;
  if (text == nullptr) text = "";
  std::size_t used = 0;
  for (const char* p = text; *p != '\0';) {
    const std::size_t n = static_cast<std::size_t>(MbCharLength(p));
    // Keeps one byte for the terminator: with fieldSize 5, after four bytes a one-byte character
    // gives 4 + 1 >= 5, so the copy stops and field[4] ends the text.
    if (used + n >= fieldSize) {
      field[used] = '\0';
      return false;
    }
    std::memcpy(field + used, p, n);
    used += n;
    p += n;
  }
  field[used] = '\0';
  return true;
}
