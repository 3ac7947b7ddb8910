#include "updater/UpdateInstaller.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <utility>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/UnpackerApi.h"
#include "updater/moves/MoveNote.h"
#include "updater/moves/StagingAnswer.h"
#include "updater/moves/StagingFolder.h"
#include "updater/moves/UpdateMoves.h"

namespace fs = std::filesystem;

namespace {

bool DiskFull(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }

// Each folder between root and the relative path, outermost first, then the path itself.
std::vector<std::string> PathSteps(const std::string& relative) {
  std::vector<std::string> steps;
  for (std::size_t at = relative.find('/'); at != std::string::npos; at = relative.find('/', at + 1)) {
    steps.push_back(relative.substr(0, at));
  }
  steps.push_back(relative);
  return steps;
}

// The on-disk form of an entry name, without the trailing separator of a folder.
std::string NativeEntryPath(const std::string& name) {
  std::string path = PathToNative(name.c_str());
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

bool IsRunning(const std::string& exePath) {
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool found = false;
  const std::string self = std::to_string(getpid());
  while (dirent* item = readdir(proc)) {
    if (item->d_name[0] < '0' || item->d_name[0] > '9' || self == item->d_name) continue;
    std::error_code ec;
    const fs::path exe = fs::read_symlink(fs::path("/proc") / item->d_name / "exe", ec);
    if (!ec && exe.string() == exePath) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace

UpdateInstaller::UpdateInstaller(std::string programFolder)
    : folder_(std::move(programFolder)),
      staging_(folder_ + "/" + kStagingName),
      unpacked_(staging_ + "/" + kStagedFilesName) {}

// Staging goes only when it is seen to hold no note: noted moves wait for the next start, and
// staging this user may not look into is its owner's.
bool UpdateInstaller::Fail(Failure kind, std::string message) {
  failure_ = kind;
  error_ = std::move(message);
  ORV_TRACE_WARN("updater", "%s is not installed: %s", archive_.c_str(), error_.c_str());
  if (AskStaging(folder_).kind != StagingAnswer::kUnnoted) return false;
  std::error_code ec;
  fs::remove_all(staging_, ec);
  return false;
}

bool UpdateInstaller::FailWrite(Failure kind, int systemError, std::string message) {
  if (DiskFull(systemError)) return Fail(Failure::kNoRoom, message + ": the disk is full");
  return Fail(kind, std::move(message));
}

bool UpdateInstaller::WaitForExit(const std::string& programName, int timeoutMs) const {
  const std::string exePath = folder_ + "/" + programName;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (IsRunning(exePath)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

bool UpdateInstaller::Install(const std::string& archiveName) {
  files_.clear();
  folders_.clear();
  error_.clear();
  failure_ = Failure::kNone;
  archive_ = folder_ + "/" + archiveName;
  // What a stopped run left is ended first; staging is never removed unread, and staging that this
  // user may not read or change is left to the folder's owner.
  if (const StagingAnswer staging = AskStaging(folder_); staging.kind == StagingAnswer::kClosed) {
    return Fail(Failure::kOwnerMustEnd,
                std::string("the staging folder cannot be read or changed by this user: ") +
                    std::strerror(staging.error));
  }
  std::string why;
  switch (UpdateMoves(folder_).Recover(&why)) {
    case UpdateMoves::Outcome::kStuck:
      return Fail(Failure::kStuck, "an earlier update can be neither finished nor rolled back: " + why);
    case UpdateMoves::Outcome::kFinished:
      // A run of this updater stopped in its moves: the update is in place, its archive gone.
      ORV_TRACE_INFO("updater", "the update stopped in its moves is finished");
      return true;
    case UpdateMoves::Outcome::kRolledBack:
      break;
    case UpdateMoves::Outcome::kNothing:
      // Nothing stands under the archive's name: nothing to install (the caller judges why).
      if (struct stat st{}; lstat(archive_.c_str(), &st) != 0 && errno == ENOENT) {
        failure_ = Failure::kNoArchive;
        error_ = "there is no archive";
        return false;
      }
      break;
  }
  if (!Unpack(archive_)) return false;
  if (!CheckTargets()) return Fail(failure_, error_);
  SetModes();
  return MoveIntoPlace(archiveName);
}

bool UpdateInstaller::Unpack(const std::string& archivePath) {
  UnpackerHandle* handle = UnpackerOpen(NativeToPath(archivePath).c_str(), nullptr);
  if (!handle) return Fail(Failure::kUnreadable, "the archive cannot be opened");
  UnpackerEntry entry{};
  UnpackerGetEntry(handle, -1, &entry);
  const int count = entry.index;
  if (count > static_cast<int>(kMostUpdateNames)) {
    UnpackerClose(handle);
    return Fail(Failure::kTooLarge, "it holds more than " + std::to_string(kMostUpdateNames) + " entries");
  }
  if (!Fits(handle, count)) {
    UnpackerClose(handle);
    return false;
  }
  if (mkdir(staging_.c_str(), 0700) != 0 || mkdir(unpacked_.c_str(), 0700) != 0) {
    const int why = errno;
    UnpackerClose(handle);
    return FailWrite(Failure::kNotPlaced, why, "the staging folder cannot be made");
  }
  UnpackerSetBaseDir(handle, NativeToPath(unpacked_).c_str());
  // A second entry of a name would write over the first; a folder and a file of one name cannot both be.
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (UnpackerGetEntry(handle, i, &entry) != kUnpackOk) {
      UnpackerClose(handle);
      return Fail(Failure::kDamaged, "entry " + std::to_string(i) + " is damaged");
    }
    if (handle->unpacker->CachedEntryRefused()) {
      UnpackerClose(handle);
      return Fail(Failure::kRefused, "entry " + std::to_string(i) + " has a name or type that is refused");
    }
    const unsigned mode = handle->unpacker->CachedUnixMode();
    const bool isFolder = (entry.attributes & kAttrDirectory) != 0;
    const std::string name = entry.name;
    const std::string path = NativeEntryPath(name);
    if (static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) >= kDeepestUpdateName) {
      UnpackerClose(handle);
      return Fail(Failure::kTooLarge, "entry " + std::to_string(i) + " is deeper than " +
                                          std::to_string(kDeepestUpdateName) + " steps");
    }
    const bool folderAgain = isFolder && std::find(folders_.begin(), folders_.end(), path) != folders_.end();
    if (!names.insert(path).second && !folderAgain) {
      UnpackerClose(handle);
      return Fail(Failure::kNameTwice, "entry " + std::to_string(i) + " has the name \"" + path + "\" of an earlier one");
    }
    if (UnpackerExtract(handle, i, name.c_str()) != kUnpackOk) {
      const int why = handle->unpacker->SystemError();
      UnpackerClose(handle);
      return FailWrite(Failure::kDamaged, why, "entry " + std::to_string(i) + " did not unpack cleanly");
    }
    if (isFolder) folders_.push_back(path);
    else files_.push_back({path, mode, handle->unpacker->WrittenFile(), handle->unpacker->WrittenDigest()});
  }
  UnpackerClose(handle);
  return FewEnoughNames();
}

// The files and every folder on their paths, each counted once, are no more than an update places.
bool UpdateInstaller::FewEnoughNames() {
  std::set<std::string> names;
  auto add = [&](const std::string& path) {
    for (const std::string& step : PathSteps(path)) names.insert(step);
  };
  for (const auto& f : folders_) add(f);
  for (const auto& f : files_) add(f.relative);
  if (names.size() <= kMostUpdateNames) return true;
  return Fail(Failure::kTooLarge, "it places " + std::to_string(names.size()) + " names");
}

bool UpdateInstaller::Fits(UnpackerHandle* handle, int count) {
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) {
    UnpackerEntry entry{};
    if (UnpackerGetEntry(handle, i, &entry) != kUnpackOk || entry.uncompressedSize < 0) {
      return Fail(Failure::kDamaged, "entry " + std::to_string(i) + " is damaged");
    }
    total += static_cast<std::uint64_t>(entry.uncompressedSize);
    if (total > kMostUnpackedBytes) {
      return Fail(Failure::kTooLarge, "it unpacks to more than " + std::to_string(kMostUnpackedBytes) + " bytes");
    }
  }
  struct statvfs disk {};
  if (statvfs(folder_.c_str(), &disk) != 0) return Fail(Failure::kNoRoom, "the free space cannot be read");
  const std::uint64_t room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  if (total + kFreeReserveBytes > room) {
    return Fail(Failure::kNoRoom, "it unpacks to " + std::to_string(total) + " bytes; " + std::to_string(room) +
                                      " are free");
  }
  return true;
}

// Nothing may be written through a symbolic link, and a file never replaces a folder.
bool UpdateInstaller::TargetIsPlain(const std::string& relative, bool isFile) const {
  const std::vector<std::string> steps = PathSteps(relative);
  if (steps.front() == kStagingName) return false;
  // A parent step, however the archive spelled it, would leave the folder.
  for (std::size_t at = 0; at <= relative.size();) {
    const std::size_t end = std::min(relative.find('/', at), relative.size());
    if (relative.compare(at, end - at, "..") == 0) return false;
    at = end + 1;
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    struct stat st {};
    if (lstat((folder_ + "/" + steps[i]).c_str(), &st) != 0) return true;
    if (S_ISLNK(st.st_mode)) return false;
    const bool wantFile = isFile && i + 1 == steps.size();
    if (wantFile ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode)) return false;
  }
  return true;
}

bool UpdateInstaller::CheckTargets() {
  for (const auto& f : folders_) {
    if (!TargetIsPlain(f, false)) return Fail(Failure::kRefused, "\"" + f + "\" is not a plain folder");
  }
  for (const auto& f : files_) {
    if (!TargetIsPlain(f.relative, true)) return Fail(Failure::kRefused, "\"" + f.relative + "\" is not a plain file");
  }
  return true;
}

// Programs keep their execute permission: an old file's mode wins over an archive without modes.
void UpdateInstaller::SetModes() {
  for (const auto& f : files_) {
    struct stat old {};
    const bool exists = lstat((folder_ + "/" + f.relative).c_str(), &old) == 0;
    mode_t mode = f.unixMode ? f.unixMode : 0644;
    if (exists && !f.unixMode) mode = old.st_mode & 07777;
    chmod((unpacked_ + "/" + f.relative).c_str(), mode);
  }
}

bool UpdateInstaller::MoveIntoPlace(const std::string& archiveName) {
  std::vector<std::string> files;
  for (const auto& f : files_) files.push_back(f.relative);
  UpdateMoves moves(folder_);
  moves.SetHook(moveHook_);
  for (const auto& f : files_) moves.KnowContent(f.written, f.digest);
  std::string why;
  switch (moves.Run(archiveName, folders_, files, &why)) {
    case UpdateMoves::RunResult::kInstalled:
      return true;
    case UpdateMoves::RunResult::kNoOneStep:
      return Fail(Failure::kNoOneStep, why);
    case UpdateMoves::RunResult::kLeft:
      return Fail(Failure::kStuck, why);
    case UpdateMoves::RunResult::kNotInstalled:
      break;
  }
  return FailWrite(Failure::kNotPlaced, moves.SystemError(), why);
}
