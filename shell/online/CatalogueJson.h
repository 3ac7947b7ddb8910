// The JSON replies of the catalogue server: read into plain values (every value arrives
// as a string), then merged into the tables and files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/online/CatalogueRecords.h"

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

// Reply files in the key-data folder, merged into the tables and their files.
void ParseDictionaries(const char* path);
int ParseKeyPhraseInfo(const char* path, int kind);
int ParseKeyPhraseMp3Info(const char* path, int kind);
