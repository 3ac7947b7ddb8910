// Native names through program text. A name on the disk need not be UTF-8 (a folder unpacked from
// an archive made on a Chinese system holds GBK bytes); each byte that is not part of a UTF-8
// character that converts both ways, and each "\" (a separator in program text, not on the disk),
// rides through program text as a four-byte GB18030 form that no character has, so the name comes
// back with its very bytes and real text never looks carried.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/Types.h"

// Program text of a native name: convertible UTF-8 characters as GB18030, every other byte carried.
PLATFORM_API std::string CarryNative(std::string_view native);
// The native name of program text: carried bytes as they were, the rest as UTF-8 (text that does not
// convert becomes '?').
PLATFORM_API std::string NativeOfCarried(std::string_view text);
// The byte carried by the four bytes at p (n bytes left), or -1 when they carry none.
PLATFORM_API int CarriedByteAt(const char* p, std::size_t n);
PLATFORM_API bool HoldsCarriedBytes(std::string_view text);
// Whether the bytes are well-formed UTF-8 throughout.
PLATFORM_API bool IsUtf8(std::string_view bytes);
// Program text to show: each run of carried bytes as the GB18030 text it reads as, a byte that reads
// as nothing as U+FFFD.
PLATFORM_API std::string ShowCarried(std::string_view text);
// UTF-8 to show a native name in (a box of the start, before any program text exists).
PLATFORM_API std::string ShowNativeUtf8(std::string_view native);
