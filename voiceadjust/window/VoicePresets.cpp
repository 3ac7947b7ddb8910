/*
 * Wraps an EqPresetTable with the path it was loaded from, and every successful Save or Delete
 * rewrites the whole file through Rewrite. Names are fitted by FitName before they are compared or
 * stored, so checking and saving see the same bytes.
 */
#include "voiceadjust/window/VoicePresets.h"

#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Trace.h"

void VoicePresets::Load(const std::string& path) {
  path_ = path;
  table_.Load(path);
}

std::vector<int> VoicePresets::Listed(int bands) const {
  return table_.ForBands(bands);
}

int VoicePresets::RecordOf(int bands, int item) const {
  const std::vector<int> listed = table_.ForBands(bands);
  // An item outside the listed range gives -1: with 3 presets listed, item 3 gives -1.
  return item >= 0 && item < static_cast<int>(listed.size()) ? listed[item] : -1;
}

std::string VoicePresets::FitName(const char* name) {
  std::string out;
  if (!name) return out;
  for (const char* p = name; *p;) {
    const int n = MbCharLength(p);
    // A character that would cross the limit is dropped whole: 62 bytes followed by a 2-byte
    // character give 62 bytes.
    if (out.size() + n > static_cast<size_t>(kNameBytes)) break;
    out.append(p, n);
    p += n;
  }
  return out;
}

VoicePresets::SaveResult VoicePresets::Check(const char* name) const {
  const std::string fitted = FitName(name);
  if (fitted.empty()) return SaveResult::kEmptyName;
  for (int i = 0; i < table_.count(); ++i) {
    if (fitted == table_.at(i).name) return SaveResult::kDuplicateName;
  }
  // Name checks come first, so a duplicate name on a full table reports kDuplicateName.
  if (full()) return SaveResult::kFull;
  return SaveResult::kSaved;
}

VoicePresets::SaveResult VoicePresets::Save(const char* name, int bands, const int gainDb[31]) {
  const SaveResult check = Check(name);
  if (check != SaveResult::kSaved) return check;
  // r{} zeroes the record, so the bytes after the copied name and all unset fields are zero.
  EqPresetRecord r{};
  const std::string fitted = FitName(name);
  std::memcpy(r.name, fitted.data(), fitted.size());
  r.bandCount = bands;
  for (int j = 0; j < 31; ++j) r.gainDb[j] = gainDb[j];
  // Any Add result other than kAdded is reported as kFull, and the file is left unwritten.
  if (table_.Add(r) != EqPresetTable::AddResult::kAdded) return SaveResult::kFull;
  Rewrite();
  return SaveResult::kSaved;
}

bool VoicePresets::Delete(int index) {
  if (!table_.Remove(index)) return false;
  Rewrite();
  return true;
}

void VoicePresets::Rewrite() const {
  // A file that cannot be written keeps the change in memory only, as the table does.
  if (!path_.empty() && !table_.Save(path_))
    ORV_TRACE_WARN("Brevix", "cannot write the preset file %s", path_.c_str());
}
