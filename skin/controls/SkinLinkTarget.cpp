/*
 * Checks a link text before the shell sees it. Any control character, or a scheme other than http,
 * https or mailto, is refused with SE_ERR_NOASSOC.
 */
#include "skin/controls/SkinLinkTarget.h"

#include <cctype>

namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    // Only the text is lowered, so prefixes must be written in lowercase; a shorter text fails at
    // its terminator, which never equals a prefix character.
    if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
  }
  return true;
}

}  // namespace

bool SkinIsOpenableLink(LPCSTR target) {
  if (target == nullptr) return false;
  for (const char* p = target; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
         StartsWithNoCase(target, "mailto:");
}

HINSTANCE SkinOpenLink(LPCSTR target, int showCommand, std::function<void(bool taken)> taken) {
  if (!SkinIsOpenableLink(target)) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
  if (taken) return ShellOpenLink(target, std::move(taken));
  return ShellExecute(nullptr, "open", target, nullptr, nullptr, showCommand);
}
