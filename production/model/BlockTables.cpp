/*
 * Reads, clears and appends the four parallel tables: Read fills each table in file order and
 * leaves all of them empty when the file ends first; AppendRange copies the same entries from
 * each.
 */
#include "production/model/BlockTables.h"

namespace {

template <typename T>
bool ReadTable(FILE* file, std::vector<T>& table, int n) {
  table.resize(static_cast<std::size_t>(n));
  // Success only when all n entries arrived.
  return std::fread(table.data(), sizeof(T), table.size(), file) == table.size();
}

template <typename T>
void AppendEntries(std::vector<T>& to, const std::vector<T>& from, int first, int count) {
  to.insert(to.end(), from.begin() + first, from.begin() + first + count);
}

}  // namespace

void BlockTables::Clear() {
  srcOffsets.clear();
  pcmOffsets.clear();
  left.clear();
  right.clear();
}

bool BlockTables::Read(FILE* file, int n) {
  Clear();
  if (n <= 0) return true;
  if (ReadTable(file, srcOffsets, n) && ReadTable(file, pcmOffsets, n) && ReadTable(file, left, n) &&
      ReadTable(file, right, n))
    return true;
  Clear();
  return false;
}

void BlockTables::AppendRange(const BlockTables& from, int first, int count) {
  // The range is checked against Count and against srcOffsets, which may hold one extra end
  // offset; a bad range appends nothing.
  if (first < 0 || count <= 0 || first + count > from.Count() ||
      first + count > static_cast<int>(from.srcOffsets.size()))
    return;
  AppendEntries(srcOffsets, from.srcOffsets, first, count);
  AppendEntries(pcmOffsets, from.pcmOffsets, first, count);
  AppendEntries(left, from.left, first, count);
  AppendEntries(right, from.right, first, count);
}
