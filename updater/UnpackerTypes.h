// Result codes and the entry description of the zip extraction layer.
#pragma once

#include "platform/base/Types.h"

enum UnpackerResult : int {
  kUnpackOk = 0,
  kUnpackBadArgument = 0x10000,
  kUnpackNotAnUnpacker = 0x80000,
  kUnpackNotFound = 0x200,
  kUnpackCorruptEntry = 0x700,
  kUnpackReadError = 0x800,
  kUnpackWriteError = 0x400,
  kUnpackBadPassword = 0x1000,
  kUnpackDecompressError = 0x5000000,
  kUnpackMoreData = 0x600,
  kUnpackAlreadyOpen = 0x1000000,
  kUnpackCannotSeek = 0x2000000,
  // An entry whose stored name or type could place a file outside the base folder.
  kUnpackRefusedEntry = 0x900,
};

enum UnpackerInputKind : int {
  kInputFileHandle = 1,  // source is a file descriptor carried in the pointer
  kInputFileName = 2,    // source is a GB18030 path
  kInputMemory = 3,      // source is a memory block of the given size
};

enum UnpackerExtractKind : int {
  kExtractToHandle = 1,
  kExtractToFile = 2,
  kExtractToMemory = 3,
};

constexpr DWORD kAttrReadOnly = 0x01;
constexpr DWORD kAttrHidden = 0x02;
constexpr DWORD kAttrSystem = 0x04;
constexpr DWORD kAttrDirectory = 0x10;
constexpr DWORD kAttrArchive = 0x20;

struct UnpackerEntry {
  int index;
  char name[MAX_PATH];
  DWORD attributes;
  FILETIME accessTime;
  FILETIME creationTime;
  FILETIME modificationTime;
  long compressedSize;
  long uncompressedSize;
};

// Carries a file descriptor through the pointer-typed source argument.
inline const void* UnpackerFdSource(int fd) {
  return reinterpret_cast<const void*>(static_cast<std::intptr_t>(fd));
}
