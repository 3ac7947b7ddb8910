/*
 * Holds the equaliser presets as fixed-size records in a vector. The eleven built-ins from a
 * constant table come first, and Load appends the file's user records after them, up to 255
 * entries in all. Save writes back only the records whose builtIn byte is 0. Add and Remove edit
 * the table, and ForBands filters it by band count. Loaded and added names are cut back to a whole
 * GB18030 character.
 */
#include "dsp/EqPresetTable.h"

#include <cstdio>
#include <cstring>

#include "dsp/IirEqualizer.h"
#include "platform/base/RegularFile.h"

namespace {

struct BuiltIn {
  const char* name;
  int bands;
  int gains[10];
};

// Presets given no gains are flat, and gains for bands past the tenth stay 0.
const BuiltIn kBuiltInPresets[EqPresetTable::kBuiltIns] = {
    {"10频段缺省模式", 10, {}},
    {"15频段缺省模式", 15, {}},
    {"25频段缺省模式", 25, {}},
    {"31频段缺省模式", 31, {}},
    {"Normal自然模式", 10, {0, 8, 8, 8, 8, 6, 6, 2, 2, 4}},
    {"Rock摇滚模式", 10, {8, 6, -6, 8, -2, 4, 8, 10, 10, 10}},
    {"POP流行模式", 10, {-2, 4, 6, 8, 6, -2, -4, -2, -2, -2}},
    {"重金属模式", 10, {-10, -10, -10, -4, -4, 12, 16, 16, 16, 16}},
    {"超低音模式", 10, {10, 10, 10, 6, 4, 0, -6, -10, -10, -10}},
    {"重金属超低音模式", 10, {8, 8, 0, -8, -6, 0, 8, 12, 14, 14}},
    {"SoftRock柔和模式", 10, {4, 4, 0, -2, -4, -6, -4, 0, 4, 10}},
};

// Ends a name that fills its field at the last whole character: a GB18030 lead byte (0x81..0xFE)
// starts a two-byte character, or a four-byte one when a digit follows it.
void TerminateName(char (&name)[64]) {
  const int limit = static_cast<int>(sizeof(name)) - 1;
  int end = 0;
  while (end < limit && name[end] != 0) {
    const auto lead = static_cast<unsigned char>(name[end]);
    int length = 1;
    if (lead >= 0x81 && lead <= 0xFE) {
      const auto next = static_cast<unsigned char>(name[end + 1]);
      length = next >= 0x30 && next <= 0x39 ? 4 : 2;
    }
    // A character that would cross byte 63 is dropped whole: a two-byte character starting at byte
    // 62 ends the name at 62.
    if (end + length > limit) break;
    end += length;
  }
  name[end] = 0;
}

}  // namespace

EqPresetRecord SanitizedPreset(const EqPresetRecord& preset) {
  EqPresetRecord out = preset;
  TerminateName(out.name);
  if (!IirEqualizer::IsBandCount(out.bandCount)) out.bandCount = 10;
  for (int b = 0; b < 31; ++b) {
    const int g = out.gainDb[b];
    // Gains are clamped, so 35 becomes 20 and -25 becomes -20.
    out.gainDb[b] = g < -20 ? -20 : g > 20 ? 20 : g;
  }
  return out;
}

EqPresetTable::EqPresetTable() {
  FillBuiltIns();
}

void EqPresetTable::FillBuiltIns() {
  entries_.clear();
  for (const BuiltIn& b : kBuiltInPresets) {
    EqPresetRecord r{};
    std::strncpy(r.name, b.name, sizeof(r.name) - 1);
    r.bandCount = b.bands;
    for (int i = 0; i < 10; ++i) r.gainDb[i] = b.gains[i];
    r.builtIn = 1;
    entries_.push_back(r);
  }
}

void EqPresetTable::Load(const std::string& path) {
  // Loading always starts from the built-ins, so a missing file leaves only those eleven.
  FillBuiltIns();
  std::FILE* f = FopenRegularFile(path.c_str(), "rb");
  if (!f) return;
  EqPresetRecord r;
  // Records beyond the table's room are left in the file unread.
  while (count() < kCapacity && std::fread(&r, 1, sizeof(r), f) == sizeof(r)) {
    TerminateName(r.name);
    // A loaded record keeps its stored builtIn byte. One with a non-zero byte is skipped by Save
    // and refused by Remove.
    entries_.push_back(r);
  }
  std::fclose(f);
}

bool EqPresetTable::Save(const std::string& path) const {
  std::FILE* f = FopenRegularFile(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const EqPresetRecord& r : entries_) {
    if (r.builtIn != 0) continue;
    ok = ok && std::fwrite(&r, 1, sizeof(r), f) == sizeof(r);
  }
  // The close result is checked too, because buffered writes may fail only when the file is
  // closed.
  return std::fclose(f) == 0 && ok;
}

EqPresetTable::AddResult EqPresetTable::Add(const EqPresetRecord& preset) {
  EqPresetRecord r = preset;
  TerminateName(r.name);
  if (r.name[0] == 0) return AddResult::kEmptyName;
  for (const EqPresetRecord& e : entries_) {
    // Names are checked for duplicates before capacity, so a full table still reports a repeated
    // name as kDuplicateName.
    if (std::strcmp(e.name, r.name) == 0) return AddResult::kDuplicateName;
  }
  if (count() >= kCapacity) return AddResult::kFull;
  r.builtIn = 0;
  std::memset(r.padding, 0, sizeof(r.padding));
  entries_.push_back(r);
  return AddResult::kAdded;
}

bool EqPresetTable::Remove(int index) {
  if (index < 0 || index >= count() || entries_[index].builtIn != 0) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

std::vector<int> EqPresetTable::ForBands(int bands) const {
  std::vector<int> out;
  for (int i = 0; i < count(); ++i) {
    if (entries_[i].bandCount == bands) out.push_back(i);
  }
  return out;
}
