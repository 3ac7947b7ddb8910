// The hand-over of a downloaded update to the updater: only an archive that is what a verified
// announcement named is installed, never while a job runs, and the program then ends through its
// close path so that the updater finds it gone.
#pragma once

#include <functional>
#include <string>

#include "common/UpdateArchive.h"

enum class HandOverResult {
  kStarted,         // the updater runs and the program is closing
  kBusy,            // a job runs: the archive waits for another "升级"
  kNoArchive,       // nothing to install
  kDigestMismatch,  // not the announced archive: deleted
  kNoUpdater,       // the updater could not be started: the archive is deleted
};

struct HandOverServices {
  std::function<bool()> isBusy;                            // default: g_bBusy
  std::function<bool(const std::string&)> startUpdater;    // default: started by its absolute path
  std::function<void()> closeProgram;                      // the main window's close path
};
// The updater started by its path, the busy flag; closing is left to the owner.
HandOverServices DefaultHandOverServices();

// The archive's path in the program folder (program text).
std::string UpdateArchivePath(const std::string& programFolder);

// expectedSha256: lower-case hex digest from the verified announcement. The updater started finds the
// hand-over's mark (kHandOverMarkName) beside the archive.
HandOverResult HandOverToUpdater(const std::string& programFolder, const std::string& expectedSha256,
                                 const HandOverServices& services);
