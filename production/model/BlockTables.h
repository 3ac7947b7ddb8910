// The four block tables of a template, a clip or a segment: where each block's MPEG data begins in
// its source, where its decoded PCM begins, and the mean absolute level of each channel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct BlockTables {
  std::vector<std::int32_t> srcOffsets;
  std::vector<std::int32_t> pcmOffsets;
  std::vector<std::int16_t> left;
  std::vector<std::int16_t> right;

  int Count() const { return static_cast<int>(pcmOffsets.size()); }
  bool Empty() const { return pcmOffsets.empty(); }
  void Clear();
  // Reads n entries of each table, in file order; false (and empty) when the file ends first.
  bool Read(FILE* file, int n);
  // Appends entries [from, from + count) of another table set.
  void AppendRange(const BlockTables& from, int first, int count);
  // One more source offset after the last block: where the data of the next block begins.
  void AppendEndOffset(std::int32_t offset) { srcOffsets.push_back(offset); }
};
