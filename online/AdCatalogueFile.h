// The advertisement catalogue file "adinfo.dat" and the entries the catalogue pages add.
#pragma once

#include <string>

// One entry of a catalogue page, every value as the server sent it.
struct AdCatalogueEntryText {
  std::string ad_id, horidayid, industryid, activeid, mp3id, mp3speed, sample, ch, mp3len, mp3crc, mp3mode,
      mp3time, mp3vbr, mp3cmp, name, ad_desc;
};

// Adds the entry for the artist unless the same (ad, artist, template) is held, the
// catalogue is full, or its template name is not a bare file name that fits its field.
bool AddAdCatalogueEntry(const AdCatalogueEntryText& entry, int artistId);
// Reads "adinfo.dat" into the array (at most 40960 whole records) under the catalogue's lock;
// false when it does not open. The other two are called with the lock held.
bool LoadAdCatalogueFile();
// Replaces "adinfo.dat" with the array; false when it cannot be written.
bool SaveAdCatalogueFile();
