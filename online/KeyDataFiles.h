// The key-data folder: names, safe replacement of files, the record files and dictionaries,
// and the server's binary catalogue files.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"
#include "webdata/CatalogueRecords.h"

// True for a bare file name: not empty, no "/" or "\" character, not "." or "..".
bool IsPlainFileName(const char* name);
// Key-data folder path of a file name.
std::string KeyDataPath(const char* name);

// Writes a file under a temporary name in the same folder and renames it over the target
// on Commit, so the target is either the old file or the whole new one.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::string& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool IsOpen() const { return m_file != nullptr; }
  bool Write(const void* data, std::size_t count);
  bool Commit();

 private:
  std::string m_target;
  std::string m_temp;
  FILE* m_file = nullptr;
  bool m_failed = false;
  int m_error = 0;
};

bool WriteWholeFile(const std::string& path, const void* data, std::size_t count);
// The errno of the latest file of this thread that could not be written (ENOSPC on a full disk),
// 0 when none failed since the last call; it is taken once.
int TakeWriteFailure();

// A downloaded catalogue file is taken only when data came, it is longer than 99 bytes and
// it is not an HTML page.
bool ContainsDoctype(const BYTE* data, int size);
bool IsAcceptedDownload(const BYTE* data, int size);

// Copies a text into a fixed field, cut at a character boundary so that it stays terminated.
void CopyText(char* field, std::size_t fieldSize, const char* text, std::size_t length);
inline void CopyText(char* field, std::size_t fieldSize, const std::string& text) {
  CopyText(field, fieldSize, text.data(), text.size());
}
// "a|b|c|d" into four trimmed names of at most 31 bytes; split only when 2 <= length < 255.
void SplitUserList(const char* text, std::size_t length, char users[4][32]);

// The six dictionaries, in the order of their files.
struct DictTable {
  int kind;
  const char* file;
  const char* member;  // of the dictionary reply
  DictEntry* table;
  std::atomic<int>* count;
};
const std::vector<DictTable>& DictTables();
const DictTable* DictTableOfKind(int kind);
bool SaveDictionaryFile(const DictTable& dict);
// Artist fetch entries from the artist dictionary; the second artist becomes the default
// when there are at least two (and, with onlyWhenUnset, when no default is set yet).
void RebuildArtistFetchTable(bool onlyWhenUnset);

// "key.dat" written whole from the array.
bool SaveKeyPhraseFile();
// "adinfo.dat" written whole from the array.
bool SaveAdInfoFile();
// Terminates the texts and clears a template name that is not a bare file name.
void SanitiseAdRecord(AdCatalogueRecord& record);
// Present flag and length of a record's template file in the key-data folder.
void RefreshTemplatePresence(AdCatalogueRecord& record);
// The regular files of the key-data folder with their sizes, listed once, so that a whole
// catalogue's template checks cost no file-system call each.
class KeyDataFolderIndex {
 public:
  KeyDataFolderIndex();
  // -1 when no regular file has that name.
  long long SizeOf(const char* name) const;

 private:
  std::unordered_map<std::string, long long> m_sizes;
};
void RefreshTemplatePresence(AdCatalogueRecord& record, const KeyDataFolderIndex& folder);

// Start-up load of "key.dat", "adinfo.dat" and the six dictionaries.
void LoadKeyData();

// "downdict.dat": the two announced CRCs and the dictionary entries (at most 512).
struct DownDictData {
  std::int32_t keyCatalogueCrc = 0;
  std::int32_t adCatalogueCrc = 0;
  std::int32_t count = 0;
  struct Entry {
    std::int32_t id;
    int kind;
    std::string name;
  };
  std::vector<Entry> entries;
};
bool ParseDownDict(const BYTE* data, std::size_t size, DownDictData& out);
// "downkey.dat" and "downad.dat" into records; false when the data ends before the records
// its count announces. The count read is given back in announced.
bool ParseDownKey(const BYTE* data, std::size_t size, std::vector<KeyPhraseRecord>& out, std::int32_t& announced);
bool ParseDownAd(const BYTE* data, std::size_t size, std::vector<AdCatalogueRecord>& out, std::int32_t& announced);
bool ReadWholeFile(const std::string& path, std::vector<BYTE>& data);
