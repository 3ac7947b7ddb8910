// The entries the phrase dialog offers: key words (mode 2) or phrases (mode 3) of the current
// artist in the chosen category, in table order.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "webdata/CatalogueRecords.h"

constexpr int kMaxPhraseEntries = 20480;

struct PhraseListEntry {
  int record = 0;  // index in the key-word table
  std::string text;
};

std::vector<PhraseListEntry> ListPhraseEntries(std::span<const KeyPhraseRecord> records, int mode, int artistId,
                                               int categoryId);
