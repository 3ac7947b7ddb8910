// A key word's clip file of any content: its head, its tables and every block's data.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "production/model/KeyPhraseClipFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  KeyPhraseClipFile clip;
  if (clip.Open(file, static_cast<long>(size)) != KeyPhraseClipFile::Status::kOk) return 0;
  const BlockTables& t = clip.Tables();
  if (t.Count() < 1 || static_cast<std::size_t>(clip.DataOffset()) > size) __builtin_trap();
  std::uint8_t block[8191];
  for (int b = 0; b + 1 < t.Count(); ++b) {
    const long length = static_cast<long>(t.srcOffsets[static_cast<std::size_t>(b) + 1]) - t.srcOffsets[static_cast<std::size_t>(b)];
    if (length < 1 || length > 8191) continue;
    const int got = clip.ReadData(t.srcOffsets[static_cast<std::size_t>(b)], static_cast<int>(length), block);
    if (got < 0 || got > length) __builtin_trap();
  }
  return 0;
}
