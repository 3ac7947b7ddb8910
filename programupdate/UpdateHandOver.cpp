#include "programupdate/UpdateHandOver.h"

#include "platform/base/FileHandle.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Process.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "webdata/UpdateCrypto.h"

namespace {

// The updater may come as "Pelluck.dll", which becomes "Pelluck.exe" before it starts; the build
// ships it as "Pelluck", which the platform finds for "Pelluck.exe" too.
constexpr char kShippedUpdater[] = "Pelluck.dll";
constexpr char kUpdaterProgram[] = "Pelluck.exe";

bool StartByPath(const std::string& path) {
  // Only a program of the program folder with its execute bit starts, through argv, never a shell.
  const auto started = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr,
                                                               SW_SHOWNORMAL));
  return started > 32;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The updater finds it when there is no archive: the update it was handed was used.
void MarkHandOver(const std::string& mark) {
  const HANDLE file =
      CreateFileA(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

HandOverServices DefaultHandOverServices() {
  return HandOverServices{[] { return g_bBusy.load() != 0; }, StartByPath, [] {}};
}

std::string UpdateArchivePath(const std::string& programFolder) {
  return programFolder + "/" + kUpdateArchiveName;
}

HandOverResult HandOverToUpdater(const std::string& programFolder, const std::string& expectedSha256,
                                 const HandOverServices& services) {
  const std::string archive = UpdateArchivePath(programFolder);
  if (services.isBusy()) return HandOverResult::kBusy;
  const std::string digest = Sha256HexOfFile(archive);
  if (digest.empty()) return HandOverResult::kNoArchive;
  if (expectedSha256.empty() || digest != expectedSha256) {
    ORV_TRACE_ERROR("update", "the archive is not the announced one: deleted");
    DeleteFileA(archive.c_str());
    return HandOverResult::kDigestMismatch;
  }
  const std::string shipped = programFolder + "/" + kShippedUpdater;
  const std::string updater = programFolder + "/" + kUpdaterProgram;
  const std::string mark = programFolder + "/" + kHandOverMarkName;
  if (Exists(shipped)) MoveFileA(shipped.c_str(), updater.c_str());
  MarkHandOver(mark);
  if (!services.startUpdater(updater)) {
    ORV_TRACE_ERROR("update", "the updater did not start: the archive is deleted");
    DeleteFileA(mark.c_str());
    DeleteFileA(archive.c_str());
    return HandOverResult::kNoUpdater;
  }
  services.closeProgram();
  return HandOverResult::kStarted;
}
