// A record as a list file may hold it, turned into the texts of its list row and tested as the
// owner of its two clip files.
#include <cstdint>
#include <cstring>

#include "clips/ClipFileRemoval.h"
#include "clips/ClipRecord.h"
#include "pages/ClipListColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  ClipRecord record{};
  std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  TerminateTexts(record);
  Mp3ColumnFacts facts;
  if (size > sizeof record + 2) {
    facts.versionIndex = static_cast<std::int8_t>(data[sizeof record]);
    facts.vbrKind = static_cast<std::int8_t>(data[sizeof record + 1]);
    facts.layerIndex = static_cast<std::int8_t>(data[sizeof record + 2]);
  }
  for (ClipRowOrigin origin : {ClipRowOrigin::kAdded, ClipRowOrigin::kLoaded}) {
    MakeClipRowTexts(record, size > 0 ? data[0] : 0, facts, origin);
  }
  IsClipFileIn(record.peakIndexPath, "dat");
  IsClipFileIn(record.pcmCachePath, "pcmdat");
  return 0;
}
