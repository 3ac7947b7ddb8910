// The catalogue's dictionary tables (key-word kinds, artists, activities, holidays, industries,
// phrase kinds) and which artists' catalogue pages were fetched. A table's count is raised only
// after its entry is complete; writers hold CatalogueMutex (Globals.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "webdata/CatalogueRecords.h"

struct ArtistFetchEntry {
  std::int32_t artistId;
  std::uint8_t fetched;
};

extern DictEntry g_aKeyTypeDict[kMaxDictEntries];
extern DictEntry g_aArtistDict[kMaxDictEntries];
extern DictEntry g_aActivityDict[kMaxDictEntries];
extern DictEntry g_aHolidayDict[kMaxDictEntries];
extern DictEntry g_aIndustryDict[kMaxDictEntries];
extern DictEntry g_aPhraseTypeDict[kMaxDictEntries];
extern std::atomic<int> g_nKeyTypeDictCount;
extern std::atomic<int> g_nArtistDictCount;
extern std::atomic<int> g_nActivityDictCount;
extern std::atomic<int> g_nHolidayDictCount;
extern std::atomic<int> g_nIndustryDictCount;
extern std::atomic<int> g_nPhraseTypeDictCount;
extern ArtistFetchEntry g_aArtistFetch[kMaxDictEntries];
