// Pelluck: finishes an update. Three one-second ticks, then the archive is
// unpacked over the program folder and the main program is started again.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/base/Process.h"
#include "platform/base/ProgramFolder.h"
#include "updater/UpdateInstaller.h"

namespace {

constexpr const char* kArchiveName = "softup.rar";
constexpr const char* kMainProgram = "Orvane";
constexpr int kTicks = 3;
constexpr int kExitWaitMs = 30000;

}  // namespace

int main() {
  const std::string folder = ProgramFolderUtf8();
  if (chdir(folder.c_str()) != 0) return 1;
  for (int tick = 0; tick < kTicks; ++tick) std::this_thread::sleep_for(std::chrono::seconds(1));

  UpdateInstaller installer(folder);
  installer.WaitForExit(kMainProgram, kExitWaitMs);
  // A failed install keeps the archive for another try; the old program stays as it was.
  if (installer.Install(kArchiveName)) unlink((folder + "/" + kArchiveName).c_str());
  ShellExecuteA(nullptr, "open", "Orvane.exe", nullptr, nullptr, SW_SHOWNORMAL);
  return 0;
}
