// The equaliser presets: eleven built-ins followed by the user presets of the preset file.
#pragma once

#include <string>
#include <vector>

#include "dsp/EqPresetRecord.h"

class EqPresetTable {
 public:
  static constexpr int kCapacity = 255;
  static constexpr int kBuiltIns = 11;

  EqPresetTable();

  // Refills the table with the built-ins and the complete records of the file.
  void Load(const std::string& path);
  // Writes every user preset (builtIn 0); false when the file cannot be created.
  bool Save(const std::string& path) const;

  enum class AddResult { kAdded, kEmptyName, kDuplicateName, kFull };
  AddResult Add(const EqPresetRecord& preset);
  // Refuses built-ins and indices outside the table.
  bool Remove(int index);

  int count() const { return static_cast<int>(entries_.size()); }
  const EqPresetRecord& at(int index) const { return entries_[index]; }
  // Indices of the presets offered for a band count.
  std::vector<int> ForBands(int bands) const;

 private:
  void FillBuiltIns();
  std::vector<EqPresetRecord> entries_;
};

// A copy of a preset whose values are safe to apply: known band count, gains within -20..20 dB,
// a terminated name.
EqPresetRecord SanitizedPreset(const EqPresetRecord& preset);
