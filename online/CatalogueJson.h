// The JSON replies of the catalogue server: read into plain values (every value arrives
// as a string), then merged into the tables and files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "online/AdCatalogueFile.h"
#include "webdata/CatalogueRecords.h"

// Dictionary reply: the six members in file order; a member is taken when it is a
// non-empty array.
struct DictionaryReply {
  struct Member {
    bool present = false;
    std::vector<DictEntry> entries;  // at most the table's 64
    int size = 0;                    // elements of the array
  };
  std::array<Member, 6> members;  // the order of DictTables()
};

struct KeyPhraseInfo {
  int id, recordid, mp3id, typeid_, begin, end;
  std::string name;
  char users[4][32];
};

struct KeyPhraseMp3Info {
  int id, recordid, mp3speed, typeid_, sample, ch, mp3len, mp3crc, mp3mode, mp3time, mp3vbr, mp3cmp;
  std::string name;
};

// The readers take the reply in the program's code page. A document that does not parse
// gives false; an element with a member that is neither a string nor null ends the reply there.
bool ReadDictionaryReply(const std::string& text, DictionaryReply& out);
bool ReadKeyPhraseReply(const std::string& text, int kind, std::vector<KeyPhraseInfo>& out);
bool ReadKeyPhraseMp3Reply(const std::string& text, int kind, std::vector<KeyPhraseMp3Info>& out);

// A catalogue page ("admp3info"): the entries read, in order, and the elements the array holds.
// An element with a member that is neither a string nor null ends the read there and clears whole.
struct AdCatalogueReply {
  std::vector<AdCatalogueEntryText> entries;
  int elements = 0;
  bool whole = true;
};
bool ReadAdCatalogueReply(const std::string& text, AdCatalogueReply& out);

// Reply files in the key-data folder, merged into the tables and their files.
void ParseDictionaries(const char* path);
int ParseKeyPhraseInfo(const char* path, int kind);
int ParseKeyPhraseMp3Info(const char* path, int kind);
// Adds a catalogue page's entries for the artist: the elements of its "admp3info" array, 0 when it
// is missing, empty or not read whole (the entries before the fault stay). notAdded grows by the
// entries the catalogue already held or had no room for.
int AddAdCataloguePage(const std::string& text, int artistId, int& notAdded);
int ParseCataloguePage(const char* path, int artistId, int& notAdded);
