#include "platform/base/CodePage.h"

#include <cstring>
#include <memory>

#include "platform/base/CarriedBytes.h"
#include "platform/base/Errors.h"
#include "platform/base/GbCharacter.h"
#include "platform/base/IconvConverter.h"

namespace {

IconvConverter& GbToUtf8Converter() {
  thread_local IconvConverter c("UTF-8", "GB18030");
  return c;
}
IconvConverter& Utf8ToGbConverter() {
  thread_local IconvConverter c("GB18030", "UTF-8");
  return c;
}
IconvConverter& GbToUtf16Converter() {
  thread_local IconvConverter c("UTF-16LE", "GB18030");
  return c;
}
IconvConverter& Utf16ToGbConverter() {
  thread_local IconvConverter c("GB18030", "UTF-16LE");
  return c;
}
IconvConverter& Utf8ToUtf16Converter() {
  thread_local IconvConverter c("UTF-16LE", "UTF-8");
  return c;
}
IconvConverter& Utf16ToUtf8Converter() {
  thread_local IconvConverter c("UTF-8", "UTF-16LE");
  return c;
}

const char16_t kQuestion16[] = u"?";

std::u16string FromUtf16Bytes(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string_view Question16() {
  return {reinterpret_cast<const char*>(kQuestion16), 2};
}

bool IsGbCodePage(UINT cp) {
  return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_GBK || cp == CP_GB18030;
}

}  // namespace

std::string GbToUtf8(std::string_view gb) {
  // A native name's bytes that no UTF-8 carries show as the text they read as.
  if (gb.find('\x84') != std::string_view::npos && HoldsCarriedBytes(gb)) {
    const std::string shown = ShowCarried(gb);
    return GbToUtf8Converter().Run(shown.data(), shown.size(), 1, "?");
  }
  return GbToUtf8Converter().Run(gb.data(), gb.size(), 1, "?");
}

std::string Utf8ToGb(std::string_view utf8) {
  return Utf8ToGbConverter().Run(utf8.data(), utf8.size(), 1, "?");
}

std::u16string GbToUtf16(std::string_view gb) {
  return FromUtf16Bytes(GbToUtf16Converter().Run(gb.data(), gb.size(), 1, Question16()));
}

std::string Utf16ToGb(std::u16string_view utf16) {
  return Utf16ToGbConverter().Run(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2, "?");
}

int MbCharLength(const char* p, size_t n) { return GbCharLength(p, n); }

int MbCharLength(const char* p) {
  if (p == nullptr || *p == '\0') return 0;
  const size_t n = p[1] == '\0' ? 1 : p[2] == '\0' ? 2 : p[3] == '\0' ? 3 : 4;
  return MbCharLength(p, n);
}

LPSTR CharNextA(LPCSTR p) {
  if (p == nullptr) return nullptr;
  return const_cast<LPSTR>(p + MbCharLength(p));
}

LPSTR CharPrevA(LPCSTR start, LPCSTR p) {
  if (start == nullptr || p == nullptr || p <= start) return const_cast<LPSTR>(start);
  const char* prev = start;
  for (const char* q = start; q < p;) {
    prev = q;
    const int len = MbCharLength(q);
    if (len == 0) break;
    q += len;
  }
  return const_cast<LPSTR>(prev);
}

BOOL IsDBCSLeadByte(BYTE b) {
  return b >= 0x81 && b <= 0xFE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  if (!IsGbCodePage(codePage)) return FALSE;
  return IsDBCSLeadByte(b);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  (void)flags;
  if (src == nullptr || srcBytes == 0 || dstChars < 0 || (dst == nullptr && dstChars != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IsGbCodePage(codePage) && codePage != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = srcBytes < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcBytes);
  IconvConverter& conv = codePage == CP_UTF8 ? Utf8ToUtf16Converter() : GbToUtf16Converter();
  const std::u16string wide = FromUtf16Bytes(conv.Run(src, n, 1, Question16()));
  const int needed = static_cast<int>(wide.size());
  if (dstChars == 0) return needed;
  if (needed > dstChars) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, wide.data(), wide.size() * sizeof(WCHAR));
  return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
  (void)flags;
  if (src == nullptr || srcChars == 0 || dstBytes < 0 || (dst == nullptr && dstBytes != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!IsGbCodePage(codePage) && codePage != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (srcChars < 0) {
    while (src[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<size_t>(srcChars);
  }
  const std::string replacement = defaultChar != nullptr && *defaultChar != '\0' ? defaultChar : "?";
  IconvConverter& conv = codePage == CP_UTF8 ? Utf16ToUtf8Converter() : Utf16ToGbConverter();
  const std::string narrow = conv.Run(reinterpret_cast<const char*>(src), n * 2, 2, replacement);
  if (usedDefault != nullptr) *usedDefault = FALSE;
  const int needed = static_cast<int>(narrow.size());
  if (dstBytes == 0) return needed;
  if (needed > dstBytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, narrow.data(), narrow.size());
  return needed;
}
