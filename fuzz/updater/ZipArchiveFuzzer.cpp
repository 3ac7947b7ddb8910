// Reads every entry of an archive held in memory: descriptions and contents,
// the latter in small pieces, so nothing is written to disk.
#include <cstddef>
#include <cstdint>

#include "updater/EntryName.h"
#include "updater/UnpackerApi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  UnpackerHandle* handle = UnpackerCreate(data, size, kInputMemory, nullptr);
  if (!handle) return 0;
  UnpackerEntry entry{};
  UnpackerGetEntry(handle, -1, &entry);
  const int count = entry.index < 64 ? entry.index : 64;
  char piece[512];
  for (int i = 0; i < count; ++i) {
    if (UnpackerGetEntry(handle, i, &entry) != kUnpackOk) continue;
    IsSafeEntryName(entry.name);
    // Bounded: a small archive can announce gigabytes.
    for (int rounds = 0; rounds < 256; ++rounds) {
      if (UnpackerExtractTo(handle, i, piece, sizeof piece, kExtractToMemory) != kUnpackMoreData) break;
    }
  }
  UnpackerClose(handle);
  return 0;
}
