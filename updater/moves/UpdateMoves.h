// The moves that put an unpacked update in place, as one transaction: noted durably before the
// first, no name of the program folder missing while they run (the new file is exchanged with the
// old one, or the old one gets a second name before the new one replaces it), SIGTERM, SIGINT and
// SIGHUP held meanwhile; a run that is stopped anyway is finished, or rolled back, by the next
// start of either program. Files are known by their size and digest, so a copy of the folder ends
// the same way, and only regular files are ever moved or removed: a note can take nothing else.
// A file is read for its digest only where its identity does not settle it (a copied folder).
// Uses nothing but the C and C++ libraries, so that the part that recovers loads no library an
// update can replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "updater/moves/FileDigests.h"

struct MoveNote;
struct NotedFile;
struct NotedMove;

class UpdateMoves {
 public:
  // folder: on-disk path of the program folder.
  explicit UpdateMoves(std::string folder);
  ~UpdateMoves();
  UpdateMoves(const UpdateMoves&) = delete;
  UpdateMoves& operator=(const UpdateMoves&) = delete;

  // The digest of an unpacked file, hashed as it was written: Run does not read it again while the
  // file is the one st shows.
  void KnowContent(const FileStat& st, const std::string& digest);

  // Called after each file is in place, with its index; tests stop the moves there.
  void SetHook(std::function<void(std::size_t)> hook) { hook_ = std::move(hook); }

  enum class RunResult {
    kInstalled,     // every file is in place; the archive and staging are gone
    kNotInstalled,  // nothing moved, or every old file is back: the archive stays
    kNoOneStep,     // the file system can neither exchange two names nor link a file: nothing moved
    kLeft,          // not every old file could be put back: the note stays for the next start
  };
  // Moves the unpacked files (on-disk paths below the folder, in staging under the same names) into
  // place, after making the folders they and the folders named need. Once every move is durable the
  // archive (a name in the folder) and the note go, and staging with them. On a failure every old
  // file is put back; why in *error.
  RunResult Run(const std::string& archive, const std::vector<std::string>& folders,
                const std::vector<std::string>& files, std::string* error);
  // The system's error number of the call that made the last run fail (ENOSPC on a full disk), or 0.
  int SystemError() const { return systemError_; }

  enum class Outcome {
    kNothing,     // no moves were noted
    kFinished,    // every noted move is made and the archive is gone
    kRolledBack,  // every old file is back; the archive stays
    kStuck,       // neither could be done: staging and its note stay for another try
  };
  // What a start does first: ends the moves a stopped run noted, finished from what staging holds
  // or rolled back when it no longer holds what finishing needs, and only then removes staging.
  // Signals are held only while files move, not while the note is read and checked.
  Outcome Recover(std::string* error);

  // True while staging holds a note of moves that are not ended.
  bool Pending() const;

 private:
  struct Seen;
  class Place;
  bool OpenStaging(bool make);
  Seen SeeAt(const Place& place, const NotedMove& move);
  bool Matches(const Place& place, const FileStat& st, const NotedFile& file);
  static bool IsNotedFile(const FileStat& st, const NotedFile& file);
  bool ContentOf(const Place& place, NotedFile* file);
  bool CanFinish(const MoveNote& note, std::size_t index);
  bool CanUndo(const MoveNote& note, std::size_t index);
  bool Finish(const MoveNote& note, std::size_t index);
  bool Undo(const MoveNote& note, std::size_t index);
  bool FinishAll(const MoveNote& note, bool callHook);
  bool UndoAll(const MoveNote& note);
  bool MakeFolders(const MoveNote& note);
  void RemoveFolders(const MoveNote& note);
  bool CanReplaceInOneStep();
  std::vector<std::string> MissingFolders(const std::vector<std::string>& folders,
                                          const std::vector<std::string>& files) const;
  bool WriteNote(const MoveNote& note);
  bool ReadNote(MoveNote* note) const;
  void End(const MoveNote& note, bool finished);
  void RemoveStaging();
  bool Failed(std::string why, int systemError = 0);

  std::string folder_;
  int folderFd_ = -1;
  int stagingFd_ = -1;
  int filesFd_ = -1;
  int backupFd_ = -1;
  std::function<void(std::size_t)> hook_;
  FileDigests digests_;
  std::string error_;
  int systemError_ = 0;
};
