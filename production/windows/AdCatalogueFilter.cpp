/*
 * Lists catalogue records by testing each one against an artist id, optional holiday, industry and
 * activity ids, and a key word found by byte search, and keeps the matching indexes in order.
 * SearchKeyWord cuts the typed text to the key word's byte limit before it is used.
 */
#include "production/windows/AdCatalogueFilter.h"

#include <cstring>

#include "online/KeyDataFiles.h"

bool AdCatalogueFilter::Matches(const AdCatalogueRecord& r) const {
  if (r.artist_id != artist) return false;
  if (holiday != 0 && r.horidayid != holiday) return false;
  if (industry != 0 && r.industryid != industry) return false;
  if (activity != 0 && r.activeid != activity) return false;
  if (keyWord.empty()) return true;
  // A byte search, as the texts are compared in the program's code page.
  const std::string_view text(r.text, strnlen(r.text, sizeof r.text));
  return text.find(keyWord) != std::string_view::npos;
}

std::string SearchKeyWord(const char* typed) {
  char cut[kMaxSearchKeyBytes + 1];
  CopyText(cut, sizeof cut, typed != nullptr ? typed : "", typed != nullptr ? std::strlen(typed) : 0);
  return cut;
}

std::vector<int> FilterAdCatalogue(const AdCatalogueRecord* records, int count, const AdCatalogueFilter& filter) {
  std::vector<int> listed;
  // A null record array or a count of zero or less gives an empty list.
  for (int i = 0; records != nullptr && i < count; ++i) {
    if (filter.Matches(records[i])) listed.push_back(i);
  }
  return listed;
}
