// The clip file of one key word or phrase: int32 block count n (or the value 1, then n: the
// scrambled form), the four block tables, in the scrambled form the 4-byte key, then the MP3 data.
// The count is checked against the file's size before a table is read, and block data is read
// only inside the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "production/model/BlockTables.h"

class KeyPhraseClipFile {
 public:
  enum class Status {
    kOk,
    kMissing,  // the file does not open
    kNoAudio,  // a block count of 0 or less
    kDamaged,  // tables or key that the file cannot hold
  };

  KeyPhraseClipFile() = default;
  ~KeyPhraseClipFile() { Close(); }
  KeyPhraseClipFile(const KeyPhraseClipFile&) = delete;
  KeyPhraseClipFile& operator=(const KeyPhraseClipFile&) = delete;

  // Reads the head and the tables and keeps the file open for ReadBlock.
  Status Open(const char* path);
  // The same over an open file of size bytes, which the object then owns.
  Status Open(FILE* file, long size);
  void Close();

  // Reads the tables of a clip file and closes it again.
  static Status ReadTables(const char* path, BlockTables* tables);

  bool Scrambled() const { return scrambled_; }
  int Blocks() const { return tables_.Count(); }
  const BlockTables& Tables() const { return tables_; }
  BlockTables TakeTables() { return std::move(tables_); }
  long DataOffset() const { return dataOffset_; }

  // Reads up to length bytes of MP3 data that begin at sourceOffset of the data, unscrambled.
  // Returns the bytes read: fewer at the end of the file, 0 outside it.
  int ReadData(std::int32_t sourceOffset, int length, std::uint8_t* out);

 private:
  FILE* file_ = nullptr;
  long size_ = 0;
  bool scrambled_ = false;
  std::uint8_t key_[4] = {};
  long dataOffset_ = 0;
  BlockTables tables_;
};
