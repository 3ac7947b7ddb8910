// The catalogue pages of one artist ("mp3ad_json.asp?record_id=..&page_id=.."), fetched one
// after another and added to the advertisement catalogue. A run ends at the first page that yields
// nothing, and also after a number of pages or a time, so a server that never answers with an empty
// page cannot keep it going; a run can be asked to stop between pages.
#pragma once

#include <atomic>
#include <string>

struct AdCatalogueFetchLimits {
  int maxPages = 2048;   // 40960 records at 20 a page
  int maxSeconds = 600;
};

struct AdCatalogueFetchResult {
  int requests = 0;
  int notAdded = 0;   // entries the catalogue already held or had no room for
  bool ended = false;  // a page yielded nothing: the artist's pages are all in
  bool limited = false;
  bool stopped = false;
};

// Page n of the artist: the entries on it, 0 when it is empty or failed. A reply of fewer than two
// characters means the artist has no more pages and marks it fetched. A set cancel flag breaks the
// request off, which then tells nothing about the artist.
int FetchCataloguePage(int artistId, int page, int& notAdded, const std::atomic<bool>* cancel = nullptr);
// The request of page n.
std::string CataloguePageAddress(int artistId, int page);

// Pages 1, 2, ... of the artist until one yields nothing, a limit is reached or stop is set; then
// "adinfo.dat" is rewritten from the catalogue and, unless stopped, the artist marked fetched.
AdCatalogueFetchResult FetchArtistCatalogue(int artistId, const std::atomic<bool>& stop,
                                            const AdCatalogueFetchLimits& limits = {});

// The fetched flag of an artist in this run (the first entry of the fetch table with its id).
bool IsArtistFetched(int artistId);
void MarkArtistFetched(int artistId);
// Row of the artist in the fetch table, -1 when it has none.
int ArtistFetchRow(int artistId);
