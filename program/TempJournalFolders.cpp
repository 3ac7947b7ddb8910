#include "program/TempJournalFolders.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "util/IniFile.h"

namespace {
// Beside the lock: the temporary files this copy makes, wherever they lie.
constexpr char kTempJournalFile[] = "Orvane.journal";
}  // namespace

std::string TempJournalPath() { return ProgramFolderUtf8() + "/" + kTempJournalFile; }

std::vector<std::string> TempJournalFolders() {
  const std::string program = ProgramFolderUtf8();
  // "pic" holds a picture download's temporary while it is written.
  std::vector<std::string> folders = {program + "/dat", program + "/pcmdat", program + "/keydat", program + "/pic"};
  // A byte past the settings' buffer: a value cut to it would name another folder.
  char output[kPathBufferSize + 2] = "";
  CIniFile().GetString(kSettingsSection, kOutputFolderKey, kSettingsFile, output, sizeof output);
  const std::size_t length = std::strlen(output);
  if (length == 0 || length >= kPathBufferSize) return folders;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(PathToNative(output).c_str(), nullptr), &std::free);
  if (real != nullptr) folders.emplace_back(real.get());
  return folders;
}
