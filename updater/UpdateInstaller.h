// Installs a downloaded update archive over the program folder. Entries are
// unpacked into a staging folder first and moved into place only when the
// whole archive unpacked cleanly, so a failure leaves the installed program
// as it was and keeps the archive for another try. The moves are one
// transaction (UpdateMoves): a run stopped in their middle is ended by the
// next start of either program, or by the next install before it unpacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "updater/moves/FileIdentity.h"

struct UnpackerHandle;

class UpdateInstaller {
 public:
  // programFolder: on-disk path of the folder to update.
  explicit UpdateInstaller(std::string programFolder);

  // Why an install failed, for the window that tells the user.
  enum class Failure {
    kNone,
    kUnreadable,    // the archive does not open
    kDamaged,       // an entry does not unpack cleanly
    kRefused,       // an entry's name, type or target is refused
    kNameTwice,     // two entries have one name
    kTooLarge,      // it unpacks to more than any update of the program can be
    kNoRoom,        // it does not fit on the disk, or the disk filled while it unpacked
    kNotPlaced,     // the files cannot be written or moved into place
    kNoOneStep,     // the file system can replace no file without its name standing empty a while
    kStuck,         // moves in the folder can be neither finished nor rolled back
    kNoArchive,     // no archive stands in the folder: nothing to install
    kOwnerMustEnd,  // staging this user may not read or change: the folder's owner must end it
  };

  // The most that an update of the program folder unpacks to.
  static constexpr std::uint64_t kMostUnpackedBytes = 512ull << 20;
  // Left free on the disk after the update is unpacked.
  static constexpr std::uint64_t kFreeReserveBytes = 16ull << 20;

  // Unpacks the archive (a file name in the program folder) over the folder and
  // deletes it. Returns false and leaves every installed file untouched on failure.
  // An update of that archive stopped in its moves and finished now counts as installed.
  bool Install(const std::string& archiveName);
  const std::string& Error() const { return error_; }
  Failure FailureKind() const { return failure_; }

  // Called after each file is moved into place, with its index; tests stop the install there.
  void SetMoveHook(std::function<void(std::size_t)> hook) { moveHook_ = std::move(hook); }

  // Waits, at most timeoutMs, until no process runs the given program of the folder.
  bool WaitForExit(const std::string& programName, int timeoutMs) const;

 private:
  struct StagedFile {
    std::string relative;
    unsigned unixMode;
    FileStat written;    // the unpacked file as it was written
    std::string digest;  // the SHA-256 of its bytes, taken as they were written
  };

  bool Unpack(const std::string& archivePath);
  // Before anything is written: the stated unpacked sizes, summed, fit the bound and the disk.
  bool Fits(UnpackerHandle* handle, int count);
  bool FewEnoughNames();
  bool TargetIsPlain(const std::string& relative, bool isFile) const;
  bool CheckTargets();
  void SetModes();
  bool MoveIntoPlace(const std::string& archiveName);
  bool Fail(Failure kind, std::string message);
  // A failure of the system's call: a full disk is told as such.
  bool FailWrite(Failure kind, int systemError, std::string message);

  std::string folder_;
  std::string staging_;
  std::string unpacked_;  // the staging folder's files, under their names
  std::string archive_;
  std::vector<StagedFile> files_;
  std::vector<std::string> folders_;
  std::string error_;
  Failure failure_ = Failure::kNone;
  std::function<void(std::size_t)> moveHook_;
};
