/*
 * Defines the catalogue's six dictionary tables, their counts and the artist fetch list. As static
 * storage they all start zeroed, so each count is 0 and each fetch entry unmarked until a writer
 * adds entries.
 */
#include "program/CatalogueTables.h"

DictEntry g_aKeyTypeDict[kMaxDictEntries];
DictEntry g_aArtistDict[kMaxDictEntries];
DictEntry g_aActivityDict[kMaxDictEntries];
DictEntry g_aHolidayDict[kMaxDictEntries];
DictEntry g_aIndustryDict[kMaxDictEntries];
DictEntry g_aPhraseTypeDict[kMaxDictEntries];
std::atomic<int> g_nKeyTypeDictCount{0};
std::atomic<int> g_nArtistDictCount{0};
std::atomic<int> g_nActivityDictCount{0};
std::atomic<int> g_nHolidayDictCount{0};
std::atomic<int> g_nIndustryDictCount{0};
std::atomic<int> g_nPhraseTypeDictCount{0};
ArtistFetchEntry g_aArtistFetch[kMaxDictEntries];
