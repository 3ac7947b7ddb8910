// A clip page's table as its handlers use it: records 0 .. Count() - 1 in list order, stored whole
// in the page's list file in the program folder after every add and delete.
#pragma once

#include <cstring>
#include <functional>

#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"
#include "pages/ClipListSave.h"

class ClipTable {
 public:
  virtual ~ClipTable() = default;

  virtual int Count() const = 0;
  virtual ClipRecord& At(int index) = 0;
  // The entry behind the last record, cleared, to be filled for an add.
  virtual ClipRecord& Fresh() = 0;
  // Counts the entry Fresh gave as the last record.
  virtual void Append() = 0;
  virtual void RemoveAt(int index) = 0;
  // Empties the table and loads the list file; keep decides for each record whether it stays.
  virtual int Load(const std::function<bool(ClipRecord&)>& keep) = 0;
  // False when the list file could not be written (the old one stays). A damaged old list kept
  // aside is told at once (ClipListSave.h).
  virtual bool Save() const = 0;

  bool Full() const { return Count() >= kClipAddLimit; }
  // The record with exactly this path, or -1.
  int Find(const char* path) {
    for (int i = 0; i < Count(); ++i) {
      if (std::strcmp(At(i).path, path) == 0) return i;
    }
    return -1;
  }
};

// Over a page's array of kClipTableSize records of either layout and its count.
template <class Record>
class ClipTableOf final : public ClipTable {
 public:
  ClipTableOf(Record* records, int& count, const char* listFile)
      : records_(records), count_(count), listFile_(listFile) {}

  int Count() const override { return count_; }
  ClipRecord& At(int index) override { return Clip(records_[index]); }
  ClipRecord& Fresh() override {
    Record& r = records_[count_];
    std::memset(&r, 0, sizeof r);
    return Clip(r);
  }
  void Append() override { ++count_; }
  void RemoveAt(int index) override {
    if (index < 0 || index >= count_) return;
    std::memmove(&records_[index], &records_[index + 1], sizeof(Record) * static_cast<std::size_t>(count_ - index - 1));
    --count_;
  }
  int Load(const std::function<bool(ClipRecord&)>& keep) override {
    count_ = 0;
    count_ = LoadClipList(ClipListPath(listFile_).c_str(), records_, kClipTableSize,
                          [&keep](Record& r) { return !keep || keep(Clip(r)); });
    return count_;
  }
  bool Save() const override { return SavePageClipList(ClipListPath(listFile_).c_str(), records_, count_); }

 private:
  static ClipRecord& Clip(ClipRecord& r) { return r; }
  static ClipRecord& Clip(TextClipRecord& r) { return r.clip; }

  Record* records_;
  int& count_;
  const char* listFile_;
};
