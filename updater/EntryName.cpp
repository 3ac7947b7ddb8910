#include "updater/EntryName.h"

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Length of the character at i. A lead byte makes a character with the bytes after it only when
// they are a valid trail (two-byte form) or digit, lead, digit (four-byte form); a lone lead byte
// is a character of its own, so the separator after it stays a separator.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
  const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
  if (!isLead(at(i)) || i + 1 >= text.size()) return 1;
  const unsigned char next = at(i + 1);
  if (isDigit(next)) return i + 3 < text.size() && isLead(at(i + 2)) && isDigit(at(i + 3)) ? 4 : 1;
  return next >= 0x40 && next != 0x7F && next != 0xFF ? 2 : 1;
}

// Offsets of the characters of a multibyte text.
std::vector<std::size_t> CharStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) starts.push_back(i);
  return starts;
}

// Offset just past the first parent-folder component, or npos.
std::size_t PastParentComponent(std::string_view name) {
  if (name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsSeparator(name[2])) return 3;
  for (std::size_t start : CharStarts(name)) {
    if (start + 4 > name.size()) break;
    if (IsSeparator(name[start]) && name[start + 1] == '.' && name[start + 2] == '.' &&
        IsSeparator(name[start + 3])) {
      return start + 4;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string CleanEntryName(std::string_view name) {
  std::string cleaned(name);
  for (bool changed = true; changed;) {
    changed = false;
    if (cleaned.size() >= 2 && cleaned[1] == ':' && static_cast<unsigned char>(cleaned[0]) <= 0x80) {
      cleaned.erase(0, 2);
      changed = true;
    }
    if (!cleaned.empty() && IsSeparator(cleaned[0])) {
      cleaned.erase(0, 1);
      changed = true;
    }
    const std::size_t past = PastParentComponent(cleaned);
    if (past != std::string_view::npos) {
      cleaned.erase(0, past);
      changed = true;
    }
  }
  return cleaned;
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty()) return false;
  std::vector<std::string_view> parts;
  std::size_t partStart = 0;
  for (std::size_t start : CharStarts(name)) {
    if (!IsSeparator(name[start])) continue;
    parts.push_back(name.substr(partStart, start - partStart));
    partStart = start + 1;
  }
  if (partStart < name.size()) parts.push_back(name.substr(partStart));
  for (std::string_view part : parts) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  const bool drive = parts.front().size() >= 2 && parts.front()[1] == ':';
  return !drive;
}
