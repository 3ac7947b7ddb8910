/*
 * Walks double-byte text in which a byte above 0x80 leads a two-byte character packed as lead *
 * 256 + trail. Reader, writer and token splitter share that packing, so a character read by
 * MbNextChar is written back unchanged by MbPutChar.
 */
#include "util/MbText.h"

#include <cstring>

namespace {

const char kDefaultDelimiters[] = " \t\n";

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

unsigned int MbNextChar(const char** position) {
  if (position == nullptr || *position == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(*position);
  if (p[0] == 0) return 0;
  // A lead byte at the very end stands alone rather than taking the terminator as its trail.
  if (p[0] <= 0x80 || p[1] == 0) {
    ++*position;
    return p[0];
  }
  *position += 2;
  // For example, bytes 0xB0 0xA1 give 176 * 256 + 161 = 45217.
  return static_cast<unsigned int>(p[0]) * 256 + p[1];
}

unsigned int MbPeekChar(const char* const* position) {
  if (position == nullptr) return 0;
  const char* copy = *position;
  return MbNextChar(&copy);
}

int MbPutChar(char** position, unsigned int ch) {
  if (position == nullptr || *position == nullptr) return 0;
  if (ch >= 256) {
    *(*position)++ = static_cast<char>((ch >> 8) & 0xFF);
    *(*position)++ = static_cast<char>(ch & 0xFF);
    return 2;
  }
  *(*position)++ = static_cast<char>(ch);
  return 1;
}

int MbAppendChar(char* text, unsigned int ch) {
  if (text == nullptr) return 0;
  int count = 0;
  const char* p = text;
  while (MbNextChar(&p) != 0) ++count;
  char* end = text + std::strlen(text);
  MbPutChar(&end, ch);
  *end = '\0';
  return count + 1;
}

void StrTrimCopy(const char* source, char* destination) {
  if (source == nullptr || destination == nullptr) return;
  const char* begin = source;
  while (IsTrimmed(*begin)) ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && IsTrimmed(end[-1])) --end;
  const size_t n = static_cast<size_t>(end - begin);
  // memmove, because begin lies inside destination when trimming in place; bytes only move left.
  std::memmove(destination, begin, n);
  destination[n] = '\0';
}

const char* StrNextToken(const char* source, char* destination, const char* delimiters) {
  if (source == nullptr || destination == nullptr) return nullptr;
  if (delimiters == nullptr) delimiters = kDefaultDelimiters;
  const char* position = source;
  char* out = destination;
  for (;;) {
    const char* before = position;
    const unsigned int ch = MbNextChar(&position);
    if (ch == 0) {
      position = before;
      break;
    }
    const char last = static_cast<char>(ch & 0xFF);
    // Only the low byte is compared, so for a two-byte character its trail byte decides. strchr
    // would match the delimiters' own terminator, hence the '\0' test.
    if (last != '\0' && std::strchr(delimiters, last) != nullptr) break;
    MbPutChar(&out, ch);
  }
  *out = '\0';
  StrTrimCopy(destination, destination);
  // The delimiter has been consumed, so the next call starts after it.
  return position;
}
