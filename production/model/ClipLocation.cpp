/*
 * Makes the name part, key-data path and download address of a stored clip name; path and address
 * both come from ClipNamePart and are empty unless IsPlainFileName accepts the part.
 */
#include "production/model/ClipLocation.h"

#include <cstring>

#include "online/DictDownloadThread.h"
#include "online/KeyDataFiles.h"
#include "platform/base/CodePage.h"

std::string ClipNamePart(const char* clip) {
  if (clip == nullptr) return {};
  const std::size_t length = std::strlen(clip);
  std::size_t partAt = 0;
  // A trail byte of a double-byte character may have the backslash's value: step by characters.
  for (std::size_t i = 0; i < length;) {
    const int n = MbCharLength(clip + i, length - i);
    // A backslash at position 0 does not split: "dir\a.mp3" gives "a.mp3", "\a.mp3" stays whole. A
    // length of 0 or less steps one byte.
    if (n == 1 && clip[i] == '\\' && i > 0) partAt = i + 1;
    i += n > 0 ? static_cast<std::size_t>(n) : 1;
  }
  return std::string(clip + partAt, length - partAt);
}

std::string ClipFilePath(const char* clip) {
  const std::string part = ClipNamePart(clip);
  return IsPlainFileName(part.c_str()) ? KeyDataPath(part.c_str()) : std::string();
}

std::string ClipAddress(const char* clip) {
  const std::string part = ClipNamePart(clip);
  return IsPlainFileName(part.c_str()) ? ClipBaseUrl() + part : std::string();
}

std::string ClipAddressOfPath(const char* path) {
  if (path == nullptr) return {};
  // Only "/" separates here; the rest goes through ClipAddress.
  const char* slash = std::strrchr(path, '/');
  return ClipAddress(slash != nullptr ? slash + 1 : path);
}
