// Which catalogue advertisements the selection page lists: those of the chosen artist that suit the
// chosen holiday, industry and activity (0: any) and whose text holds the key word.
#pragma once

#include <string>
#include <vector>

#include "webdata/CatalogueRecords.h"

// A key word is used up to this many bytes (cut at a character boundary).
constexpr int kMaxSearchKeyBytes = 127;

struct AdCatalogueFilter {
  int artist = 0;  // always compared, 0 included
  int holiday = 0;
  int industry = 0;
  int activity = 0;
  std::string keyWord;  // program text; empty matches every text

  bool Matches(const AdCatalogueRecord& record) const;
};

// The key word of the search box as the filter uses it.
std::string SearchKeyWord(const char* typed);

// Indexes of the listed records, in catalogue order.
std::vector<int> FilterAdCatalogue(const AdCatalogueRecord* records, int count, const AdCatalogueFilter& filter);
