// Page-granular memory straight from the system: committed pages read as zero and cost nothing
// until touched, whatever allocator or instrumentation the process runs under.
#pragma once

#include "platform/base/Types.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000
#define PAGE_READWRITE 0x04

// Only fresh read-write regions (address null, MEM_COMMIT) are made; anything else is refused
// with ERROR_INVALID_PARAMETER.
PLATFORM_API LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect);
// Releases a whole region (size 0, MEM_RELEASE); an address VirtualAlloc did not return is refused.
PLATFORM_API BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD type);
