#include "updater/UnpackerInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Path.h"
#include "updater/UnpackerTypes.h"

namespace {

constexpr int kSeekBadOrigin = 19;
constexpr int kSeekUnseekable = 29;
constexpr std::size_t kWindowSize = 0x10000;

// Takes the size of a seekable file, read from its start offset on.
void StartWindow(UnpackerInput* input) {
  struct stat st {};
  input->fileSize = fstat(input->fd, &st) == 0 ? std::max<std::int64_t>(0, st.st_size - input->startOffset) : 0;
  input->window = new std::uint8_t[kWindowSize];
}

std::size_t ReadFromWindow(UnpackerInput* input, std::uint8_t* out, std::size_t wanted) {
  std::size_t done = 0;
  while (done < wanted && input->filePos < input->fileSize) {
    const std::int64_t inWindow = input->filePos - input->windowStart;
    if (inWindow < 0 || inWindow >= static_cast<std::int64_t>(input->windowLength)) {
      ++input->systemReads;
      const ssize_t got = pread(input->fd, input->window, kWindowSize, input->filePos + input->startOffset);
      if (got < 0) input->readFailed = true;
      if (got <= 0) break;
      input->windowStart = input->filePos;
      input->windowLength = static_cast<std::size_t>(got);
      continue;
    }
    const std::size_t n = std::min(wanted - done, input->windowLength - static_cast<std::size_t>(inWindow));
    std::memcpy(out + done, input->window + inWindow, n);
    done += n;
    input->filePos += static_cast<std::int64_t>(n);
  }
  return done;
}

}  // namespace

UnpackerInput* UnpackerInputOpen(const void* source, std::size_t size, int kind, int* result) {
  auto* input = new UnpackerInput;
  switch (kind) {
    case kInputFileHandle: {
      input->isFile = true;
      input->fd = static_cast<int>(reinterpret_cast<std::intptr_t>(source));
      const off_t position = lseek(input->fd, 0, SEEK_CUR);
      input->seekable = position >= 0;
      input->startOffset = input->seekable ? position : 0;
      if (input->seekable) StartWindow(input);
      return input;
    }
    case kInputFileName: {
      const int fd = source ? open(PathToNative(static_cast<const char*>(source)).c_str(), O_RDONLY | O_CLOEXEC) : -1;
      if (fd < 0) break;
      input->isFile = true;
      input->fd = fd;
      input->ownsHandle = true;
      input->seekable = true;
      StartWindow(input);
      return input;
    }
    case kInputMemory:
      input->memBase = static_cast<const std::uint8_t*>(source);
      input->memSize = source ? size : 0;
      input->seekable = true;
      return input;
    default:
      delete input;
      *result = kUnpackBadArgument;
      return nullptr;
  }
  delete input;
  *result = kUnpackNotFound;
  return nullptr;
}

int UnpackerInputClose(UnpackerInput* input) {
  if (!input) return -1;
  if (input->ownsHandle && input->fd >= 0) close(input->fd);
  // A borrowed handle is left where the reader stopped, as a plain read would have left it.
  if (!input->ownsHandle && input->window) lseek(input->fd, input->filePos + input->startOffset, SEEK_SET);
  delete[] input->window;
  delete input;
  return 0;
}

bool UnpackerInputError(const UnpackerInput* input) { return input && input->isFile && input->readFailed; }

std::int64_t UnpackerInputTell(const UnpackerInput* input) {
  if (!input->isFile) return static_cast<std::int64_t>(input->memPos);
  if (!input->seekable) return 0;
  if (input->window) return input->filePos;
  return lseek(input->fd, 0, SEEK_CUR) - input->startOffset;
}

int UnpackerInputSeek(UnpackerInput* input, std::int64_t offset, int origin) {
  if (input->isFile) {
    if (!input->seekable) return kSeekUnseekable;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return kSeekBadOrigin;
    if (input->window) {
      const std::int64_t base = origin == 0 ? 0 : origin == 1 ? input->filePos : input->fileSize;
      if (base + offset < 0) return -1;
      input->filePos = base + offset;
      return 0;
    }
    const std::int64_t target = origin == 0 ? offset + input->startOffset : offset;
    return lseek(input->fd, target, kWhence[origin]) < 0 ? -1 : 0;
  }
  std::int64_t base = 0;
  if (origin == 1) base = static_cast<std::int64_t>(input->memPos);
  else if (origin == 2) base = static_cast<std::int64_t>(input->memSize);
  else if (origin != 0) return kSeekBadOrigin;
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(input->memSize)) return -1;
  input->memPos = static_cast<std::size_t>(target);
  return 0;
}

std::size_t UnpackerInputRead(UnpackerInput* input, void* buffer, std::size_t itemSize, std::size_t count) {
  if (itemSize == 0 || count > SIZE_MAX / itemSize) return 0;
  const std::size_t wanted = itemSize * count;
  if (input->window) return ReadFromWindow(input, static_cast<std::uint8_t*>(buffer), wanted) / itemSize;
  if (input->isFile) {
    std::size_t done = 0;
    while (done < wanted) {
      ++input->systemReads;
      const ssize_t got = read(input->fd, static_cast<char*>(buffer) + done, wanted - done);
      if (got < 0) {
        input->readFailed = true;
        break;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done / itemSize;
  }
  const std::size_t available = std::min(wanted, input->memSize - input->memPos) / itemSize * itemSize;
  std::memcpy(buffer, input->memBase + input->memPos, available);
  input->memPos += available;
  return available / itemSize;
}
