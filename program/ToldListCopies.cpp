/*
 * Keeps the set of damaged-list copies already told to the user as one "|"-separated settings
 * value. UntoldListCopies filters the copies found now against that set. RecordToldListCopies
 * merges in new names and rewrites the value from the copies that still exist.
 */
#include "program/ToldListCopies.h"

#include <algorithm>
#include <set>
#include <vector>

#include "program/Settings.h"
#include "util/IniFile.h"

namespace {

constexpr char kToldKey[] = "已告知的损坏列表副本";
constexpr char kSeparator = '|';

std::set<std::string> StoredNames() {
  const std::string value = CIniFile().GetLongString(kSettingsSection, kToldKey, kSettingsFile);
  std::set<std::string> names;
  std::size_t from = 0;
  // Using <= reads the part after the last separator, and empty parts are skipped: "a||b" gives
  // {a, b}, and "" gives nothing.
  while (from <= value.size()) {
    // When no separator remains, find returns npos and min turns it into the end of the value.
    const std::size_t end = std::min(value.find(kSeparator, from), value.size());
    if (end > from) names.insert(value.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

}  // namespace

std::vector<DamagedListCopy> UntoldListCopies(const std::string& programFolder) {
  std::vector<DamagedListCopy> copies = DamagedListCopies(programFolder);
  const std::set<std::string> told = StoredNames();
  std::erase_if(copies, [&told](const DamagedListCopy& copy) { return told.count(copy.name) != 0; });
  return copies;
}

void RecordToldListCopies(const std::string& programFolder, const std::vector<std::string>& copyNames) {
  std::set<std::string> told = StoredNames();
  told.insert(copyNames.begin(), copyNames.end());
  std::string value;
  // Only copies found now are written, so the names of removed copies drop out of the record.
  for (const DamagedListCopy& copy : DamagedListCopies(programFolder)) {
    if (told.count(copy.name) == 0) continue;
    if (!value.empty()) value += kSeparator;
    value += copy.name;
  }
  CIniFile().WriteString(kSettingsSection, kToldKey, kSettingsFile, value.c_str());
}
