/*
 * Keeps a clip's peak index in memory and on disk. PeakIndex holds four tables side by side, one
 * slot per block. Write lays them out table after table behind the count; Read takes at most the
 * bytes the limits allow and hands them to Parse, which refuses any size, count or offset the
 * limits rule out.
 */
#include "clips/PeakIndexFile.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

constexpr std::size_t kEntryBytes = 12;

template <class T>
void Put(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
  for (T v : values) {
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (std::size_t b = 0; b < sizeof(T); ++b) out.push_back(static_cast<std::uint8_t>(u >> (8 * b)));
  }
}

template <class T>
void Get(const std::uint8_t*& p, std::vector<T>& values, int n) {
  values.resize(static_cast<std::size_t>(n));
  for (T& v : values) {
    std::make_unsigned_t<T> u = 0;
    for (std::size_t b = 0; b < sizeof(T); ++b) u |= static_cast<std::make_unsigned_t<T>>(p[b]) << (8 * b);
    v = static_cast<T>(u);
    p += sizeof(T);
  }
}

bool Rising(const std::vector<std::int32_t>& offsets, std::int64_t limit) {
  // Starting from 0 makes a negative first offset fail. Equal neighbours pass, so {0, 4608, 4608}
  // counts as rising. A limit of -1 sets no upper bound.
  std::int32_t previous = 0;
  for (std::int32_t v : offsets) {
    if (v < previous || (limit >= 0 && v > limit)) return false;
    previous = v;
  }
  return true;
}

}  // namespace

void PeakIndex::Reserve(int blocks) {
  const auto n = static_cast<std::size_t>(blocks > 0 ? blocks : 0);
  srcOffsets.reserve(n);
  pcmOffsets.reserve(n);
  levelL.reserve(n);
  levelR.reserve(n);
}

void PeakIndex::Append(std::int32_t src, std::int32_t pcm, std::int16_t left, std::int16_t right) {
  srcOffsets.push_back(src);
  pcmOffsets.push_back(pcm);
  levelL.push_back(left);
  levelR.push_back(right);
}

void PeakIndex::Clear() {
  srcOffsets.clear();
  pcmOffsets.clear();
  levelL.clear();
  levelR.clear();
}

bool PeakIndexFile::Write(const char* path, const PeakIndex& index) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(4 + kEntryBytes * static_cast<std::size_t>(index.Count()));
  // The count is one int32 ahead of the tables; 3 blocks give 4 + 36 = 40 bytes.
  Put(bytes, std::vector<std::int32_t>{index.Count()});
  Put(bytes, index.srcOffsets);
  Put(bytes, index.pcmOffsets);
  Put(bytes, index.levelL);
  Put(bytes, index.levelR);
  FILE* f = PlatformFopen(path, "wb");
  bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even when the write failed, and a failed close also fails the write.
  ok = f != nullptr && std::fclose(f) == 0 && ok;
  if (ok) return true;
  // A cut index (a full disk) is no index: nothing of it stays for a page to take.
  if (f != nullptr) std::remove(PathToNative(path).c_str());
  ORV_TRACE_WARN("clips", "peak index %s not written", path);
  return false;
}

bool PeakIndexFile::Parse(const std::uint8_t* data, std::size_t size, const PeakIndexLimits& limits,
                          PeakIndex* index) {
  if (index == nullptr) return false;
  index->Clear();
  if (data == nullptr || size < 4) return false;
  const std::uint8_t* p = data;
  std::vector<std::int32_t> count;
  Get(p, count, 1);
  const std::int64_t n = count[0];
  // The size must match n exactly: n = 3 needs 40 bytes, so a cut or padded file is refused.
  if (n < 0 || n > limits.maxBlocks || static_cast<std::int64_t>(size) != 4 + static_cast<std::int64_t>(kEntryBytes) * n) {
    return false;
  }
  const int blocks = static_cast<int>(n);
  Get(p, index->srcOffsets, blocks);
  Get(p, index->pcmOffsets, blocks);
  Get(p, index->levelL, blocks);
  Get(p, index->levelR, blocks);
  if (!Rising(index->srcOffsets, -1) || !Rising(index->pcmOffsets, limits.pcmBytes)) {
    index->Clear();
    return false;
  }
  return true;
}

bool PeakIndexFile::Read(const char* path, const PeakIndexLimits& limits, PeakIndex* index) {
  if (index != nullptr) index->Clear();
  FILE* f = PlatformFopen(path, "rb");
  if (f == nullptr) return false;
  // Never more than the limits allow: a larger file is refused without reading it whole.
  const std::size_t most = 4 + kEntryBytes * static_cast<std::size_t>(limits.maxBlocks > 0 ? limits.maxBlocks : 0);
  // One byte more than the largest allowed file, so a larger file reads most + 1 bytes and fails
  // Parse's size check. With 10 blocks, most is 124.
  std::vector<std::uint8_t> bytes(most + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (Parse(bytes.data(), got, limits, index)) return true;
  ORV_TRACE_WARN("clips", "peak index %s refused: %zu bytes, at most %d blocks, %lld PCM bytes", path, got,
                 limits.maxBlocks, static_cast<long long>(limits.pcmBytes));
  return false;
}
