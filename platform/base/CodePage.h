// Conversion between the program's code page (GB18030, a superset of code page 936)
// and Unicode, and stepping over multibyte characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Types.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_THREAD_ACP 3u
#define CP_GBK 936u
#define CP_GB18030 54936u
#define CP_UTF8 65001u
#define MB_PRECOMPOSED 0x1u
#define MB_ERR_INVALID_CHARS 0x8u
#define WC_NO_BEST_FIT_CHARS 0x400u

// Program text <-> UTF-8 / UTF-16. Bytes that do not convert become '?'; bytes of a native name
// carried in program text (platform/base/CarriedBytes.h) show as the text they read as. Paths
// convert through PathToNative/NativeToPath instead.
PLATFORM_API std::string GbToUtf8(std::string_view gb);
PLATFORM_API std::string Utf8ToGb(std::string_view utf8);
PLATFORM_API std::u16string GbToUtf16(std::string_view gb);
PLATFORM_API std::string Utf16ToGb(std::u16string_view utf16);

// Byte length (1, 2 or 4) of the character at p; 0 at the terminator. A lead byte
// followed by the terminator counts as one byte so that stepping never runs past the end.
PLATFORM_API int MbCharLength(const char* p);
// Same, for a text of known length starting at p with n bytes left.
PLATFORM_API int MbCharLength(const char* p, size_t n);
PLATFORM_API LPSTR CharNextA(LPCSTR p);
// The start of the character before p, counting from the text start.
PLATFORM_API LPSTR CharPrevA(LPCSTR start, LPCSTR p);

// The lead bytes of the code page: 0x81..0xFE.
PLATFORM_API BOOL IsDBCSLeadByte(BYTE b);
PLATFORM_API BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);

// Code pages CP_ACP/CP_OEMCP/CP_THREAD_ACP/936/54936 mean GB18030; CP_UTF8 is UTF-8.
// A length of -1 takes the text up to and including its terminator. With a zero
// output size the needed size is returned; a short buffer fails with ERROR_INSUFFICIENT_BUFFER.
PLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                                     int dstChars);
PLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                                     int dstBytes, LPCSTR defaultChar, LPBOOL usedDefault);
