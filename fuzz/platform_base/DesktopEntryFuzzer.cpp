// A desktop entry (".desktop" file) from the user's or the system's application folders, as the
// opener reads its Exec line: the target always goes in as one whole word, and never as the
// program to run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/DesktopOpener.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string entry(reinterpret_cast<const char*>(data), size);
  const std::string target = "https://127.0.0.1/a b\"c%u";
  const std::vector<std::string> command = DesktopEntryCommand(entry, target);
  if (command.empty()) return 0;
  if (command.front() == target) __builtin_trap();
  bool placed = false;
  for (const std::string& word : command) placed = placed || word == target;
  if (!placed) __builtin_trap();
  return 0;
}
