#include "program/ToldListCopies.h"

#include <algorithm>
#include <set>
#include <vector>

#include "program/Settings.h"
#include "util/IniFile.h"

namespace {

constexpr char kToldKey[] = "已告知的损坏列表副本";
constexpr char kSeparator = '|';
constexpr int kValueSize = 16384;

std::set<std::string> StoredNames() {
  std::vector<char> value(kValueSize, '\0');
  CIniFile().GetString(kSettingsSection, kToldKey, kSettingsFile, value.data(), kValueSize);
  std::set<std::string> names;
  std::string name;
  for (const char* c = value.data(); *c != '\0'; ++c) {
    if (*c != kSeparator) {
      name += *c;
    } else if (!name.empty()) {
      names.insert(std::move(name));
      name.clear();
    }
  }
  if (!name.empty()) names.insert(std::move(name));
  return names;
}

}  // namespace

std::vector<DamagedListCopy> UntoldListCopies(const std::string& programFolder) {
  std::vector<DamagedListCopy> copies = DamagedListCopies(programFolder);
  const std::set<std::string> told = StoredNames();
  std::erase_if(copies, [&told](const DamagedListCopy& copy) { return told.count(copy.name) != 0; });
  return copies;
}

void RecordToldListCopy(const std::string& programFolder, const std::string& copyName) {
  std::set<std::string> told = StoredNames();
  told.insert(copyName);
  std::string value;
  for (const DamagedListCopy& copy : DamagedListCopies(programFolder)) {
    if (told.count(copy.name) == 0) continue;
    if (!value.empty()) value += kSeparator;
    value += copy.name;
  }
  CIniFile().WriteString(kSettingsSection, kToldKey, kSettingsFile, value.c_str());
}
