// Entry point of Orvane. An update that was stopped in its moves may have left any mix of old and
// new files, libraries included; this start needs no library of the program folder, so it runs
// whatever the mix, ends those moves first and only then loads the program proper, so that the
// program and every library it needs come from one version.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "shell/start/ProgramEntry.h"
#include "updater/moves/PendingUpdate.h"

int main(int argc, char** argv) {
  FinishPendingUpdateAtStart(argv);
  const std::string folder = ThisProgramFolder();
  // Global, as the libraries of a program's own start are: the platform finds its exports there.
  void* program = dlopen((folder + "/" + kProgramLibrary).c_str(), RTLD_NOW | RTLD_GLOBAL);
  const auto entry = program ? reinterpret_cast<ProgramEntry>(dlsym(program, kProgramEntry)) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 127;  // what the loader gives for a program whose libraries do not load
  }
  return entry(argc, argv);
}
