#include "updater/UnpackerInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Path.h"
#include "updater/UnpackerTypes.h"

namespace {

constexpr int kSeekBadOrigin = 19;
constexpr int kSeekUnseekable = 29;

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
      return input;
    }
    case kInputFileName: {
      const int fd = source ? open(PathToNative(static_cast<const char*>(source)).c_str(), O_RDONLY | O_CLOEXEC) : -1;
      if (fd < 0) break;
      input->isFile = true;
      input->fd = fd;
      input->ownsHandle = true;
      input->seekable = true;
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
  delete input;
  return 0;
}

bool UnpackerInputError(const UnpackerInput* input) { return input && input->isFile && input->readFailed; }

std::int64_t UnpackerInputTell(const UnpackerInput* input) {
  if (!input->isFile) return static_cast<std::int64_t>(input->memPos);
  if (!input->seekable) return 0;
  return lseek(input->fd, 0, SEEK_CUR) - input->startOffset;
}

int UnpackerInputSeek(UnpackerInput* input, std::int64_t offset, int origin) {
  if (input->isFile) {
    if (!input->seekable) return kSeekUnseekable;
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return kSeekBadOrigin;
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
  if (input->isFile) {
    std::size_t done = 0;
    while (done < wanted) {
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
