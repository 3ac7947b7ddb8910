/*
 * Walks the key-word table in order and keeps the index and text of each record that matches the
 * mode, artist and category. It stops once kMaxPhraseEntries are kept.
 */
#include "production/windows/PhraseEntries.h"

#include <cstring>

std::vector<PhraseListEntry> ListPhraseEntries(std::span<const KeyPhraseRecord> records, int mode, int artistId,
                                               int categoryId) {
  std::vector<PhraseListEntry> entries;
  for (std::size_t i = 0; i < records.size() && entries.size() < kMaxPhraseEntries; ++i) {
    const KeyPhraseRecord& r = records[i];
    if (r.kind != mode || r.artistId != artistId || r.category != categoryId) continue;
    // strnlen stops at the end of the field, so text with no terminating zero is cut at the
    // field's size.
    entries.push_back({static_cast<int>(i), std::string(r.text, strnlen(r.text, sizeof r.text))});
  }
  return entries;
}
