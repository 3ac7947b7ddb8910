// The byte source the zip reader reads an archive from: an open file
// descriptor, a file opened by name, or a memory block.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnpackerInput {
  bool isFile = false;
  bool seekable = false;
  int fd = -1;
  bool readFailed = false;
  std::int64_t startOffset = 0;
  bool ownsHandle = false;
  const std::uint8_t* memBase = nullptr;
  std::size_t memSize = 0;
  std::size_t memPos = 0;
  // A seekable file is read through a window of its bytes: the zip reader reads fields a byte at
  // a time and walks declared sizes that may lie far past the end of the file.
  std::int64_t fileSize = 0;
  std::int64_t filePos = 0;
  std::int64_t windowStart = 0;
  std::size_t windowLength = 0;
  std::uint8_t* window = nullptr;
  // Reads that went to the system, for callers that bound the work an archive costs.
  std::size_t systemReads = 0;
};

// Opens an input of the given kind; on failure returns null and sets *result.
UnpackerInput* UnpackerInputOpen(const void* source, std::size_t size, int kind, int* result);
int UnpackerInputClose(UnpackerInput* input);
bool UnpackerInputError(const UnpackerInput* input);
std::int64_t UnpackerInputTell(const UnpackerInput* input);
// origin: 0 start, 1 current, 2 end; 0 on success.
int UnpackerInputSeek(UnpackerInput* input, std::int64_t offset, int origin);
// Returns the number of whole items read.
std::size_t UnpackerInputRead(UnpackerInput* input, void* buffer, std::size_t itemSize, std::size_t count);
