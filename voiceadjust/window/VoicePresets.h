// The voice equaliser's presets: the built-ins and the user's presets of "audioeqset.eq", the
// list the page offers for a band count, and saving and deleting with the file rewritten.
#pragma once

#include <string>
#include <vector>

#include "dsp/EqPresetTable.h"

class VoicePresets {
 public:
  static constexpr int kNameBytes = 63;

  enum class SaveResult { kSaved, kEmptyName, kDuplicateName, kFull };

  // Built-ins, then the complete records of the file; a missing file leaves the built-ins.
  void Load(const std::string& path);
  // Table indices of the presets listed for a band count, in table order.
  std::vector<int> Listed(int bands) const;
  // The table index of list item `item` for a band count, or -1.
  int RecordOf(int bands, int item) const;
  const EqPresetRecord& at(int index) const { return table_.at(index); }
  int count() const { return table_.count(); }
  bool full() const { return table_.count() >= EqPresetTable::kCapacity; }

  // The name as a record keeps it: at most 63 bytes, never ending inside a character.
  static std::string FitName(const char* name);
  // What saving under that name would give, without saving.
  SaveResult Check(const char* name) const;
  // Appends a user preset of the sliders' whole-dB gains and rewrites the file.
  SaveResult Save(const char* name, int bands, const int gainDb[31]);
  // Removes a user preset and rewrites the file; built-ins and bad indices are refused.
  bool Delete(int index);

 private:
  void Rewrite() const;

  std::string path_;
  EqPresetTable table_;
};
