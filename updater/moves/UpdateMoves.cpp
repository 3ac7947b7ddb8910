#include "updater/moves/UpdateMoves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "updater/moves/FolderSteps.h"
#include "updater/moves/HeldSignals.h"
#include "updater/moves/MoveNote.h"
#include "updater/moves/StagingFolder.h"

namespace {

constexpr char kNoteBeingWritten[] = "moves.part";
constexpr off_t kLongestNote = 64 << 20;

// A name below an open folder: its parent, opened step by step without following a link, and its
// last step. Opens nothing when the parent is missing.
class Place {
 public:
  Place(int base, const std::string& relative) {
    std::vector<std::string> steps;
    if (base < 0 || !SplitSteps(relative, &steps) || steps.empty()) return;
    leaf_ = steps.back();
    steps.pop_back();
    if (OpenFolderSteps(base, steps, &dir_, false) != StepResult::kOk) dir_ = -1;
  }
  ~Place() {
    if (dir_ >= 0) close(dir_);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  bool Open() const { return dir_ >= 0; }
  int Dir() const { return dir_; }
  const char* Leaf() const { return leaf_.c_str(); }
  // The inode of what stands at the name; 0 when nothing does.
  std::uint64_t Inode() const {
    struct stat st {};
    if (dir_ < 0 || fstatat(dir_, leaf_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    return st.st_ino;
  }

 private:
  int dir_ = -1;
  std::string leaf_;
};

// The file system knows no such rename (exchange, or no-replace): the plain steps are taken.
bool UnknownRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

int OpenFolderAt(int base, const char* name) {
  return base < 0 ? -1 : openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Quoted(const std::string& relative) { return "\"" + relative + "\""; }

}  // namespace

struct UpdateMoves::State {
  std::uint64_t target;  // what stands at the name in the folder
  std::uint64_t staged;  // in staging under the same name
  std::uint64_t kept;    // in the backup folder under the move's index
};

UpdateMoves::UpdateMoves(std::string folder) : folder_(std::move(folder)) {
  folderFd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

UpdateMoves::~UpdateMoves() {
  CloseFd(&backupFd_);
  CloseFd(&filesFd_);
  CloseFd(&stagingFd_);
  CloseFd(&folderFd_);
}

bool UpdateMoves::Failed(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return false;
}

bool UpdateMoves::OpenStaging(bool make) {
  if (make) mkdirat(folderFd_, kStagingName, 0700);
  stagingFd_ = OpenFolderAt(folderFd_, kStagingName);
  filesFd_ = OpenFolderAt(stagingFd_, kStagedFilesName);
  if (make && stagingFd_ >= 0) mkdirat(stagingFd_, kBackupName, 0700);
  backupFd_ = OpenFolderAt(stagingFd_, kBackupName);
  return stagingFd_ >= 0;
}

bool UpdateMoves::Pending() const {
  struct stat st {};
  const std::string note = std::string(kStagingName) + "/" + kMoveNoteName;
  return folderFd_ >= 0 && fstatat(folderFd_, note.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

UpdateMoves::State UpdateMoves::StateOf(const MoveNote& note, std::size_t index) const {
  const std::string& relative = note.moves[index].relative;
  return {Place(folderFd_, relative).Inode(), Place(filesFd_, relative).Inode(),
          Place(backupFd_, std::to_string(index)).Inode()};
}

bool UpdateMoves::CanFinish(const MoveNote& note, std::size_t index) const {
  const NotedMove& move = note.moves[index];
  const State s = StateOf(note, index);
  if (s.target == move.newFile) return true;
  return s.staged == move.newFile && (s.target == 0 || s.target == move.oldFile);
}

bool UpdateMoves::CanUndo(const MoveNote& note, std::size_t index) const {
  const NotedMove& move = note.moves[index];
  const State s = StateOf(note, index);
  if (move.oldFile == 0) return s.target == 0 || s.target == move.newFile;
  if (s.target == move.oldFile) return true;
  return (s.target == 0 || s.target == move.newFile) && (s.staged == move.oldFile || s.kept == move.oldFile);
}

bool UpdateMoves::Finish(const MoveNote& note, std::size_t index) {
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative), staged(filesFd_, move.relative);
  const std::uint64_t now = target.Inode();
  if (now == move.newFile) return true;
  if (!target.Open() || staged.Inode() != move.newFile) return Failed("the unpacked " + Quoted(move.relative) + " is gone");
  if (now != 0 && now != move.oldFile) return Failed(Quoted(move.relative) + " is neither the old file nor the new one");
  if (now != 0) {
    // One step: the new file takes the name, the old one takes the new one's place in staging.
    if (renameat2(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf(), RENAME_EXCHANGE) == 0) return true;
    if (!UnknownRename(errno)) return Failed(Quoted(move.relative) + " cannot be exchanged");
    // Without an exchange the old file gets a second name first, so that its name never stands empty.
    const Place kept(backupFd_, std::to_string(index));
    if (kept.Inode() != move.oldFile && linkat(target.Dir(), target.Leaf(), kept.Dir(), kept.Leaf(), 0) != 0) {
      return Failed("the old " + Quoted(move.relative) + " cannot be kept");
    }
  } else if (renameat2(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf(), RENAME_NOREPLACE) == 0) {
    return true;
  } else if (!UnknownRename(errno)) {
    return Failed(Quoted(move.relative) + " cannot be moved into place");
  }
  if (renameat(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf()) != 0) {
    return Failed(Quoted(move.relative) + " cannot be moved into place");
  }
  return true;
}

bool UpdateMoves::Undo(const MoveNote& note, std::size_t index) {
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative);
  const std::uint64_t now = target.Inode();
  if (move.oldFile == 0) {
    if (now != move.newFile) return true;  // nothing of the update stands there
    return unlinkat(target.Dir(), target.Leaf(), 0) == 0 || Failed(Quoted(move.relative) + " cannot be removed");
  }
  if (now == move.oldFile) return true;
  const Place staged(filesFd_, move.relative), kept(backupFd_, std::to_string(index));
  const Place& from = staged.Inode() == move.oldFile ? staged : kept;
  if (from.Inode() != move.oldFile) return Failed("the old " + Quoted(move.relative) + " is gone");
  // One step: the old file replaces the new one.
  if (!target.Open() || renameat(from.Dir(), from.Leaf(), target.Dir(), target.Leaf()) != 0) {
    return Failed("the old " + Quoted(move.relative) + " cannot be put back");
  }
  return true;
}

bool UpdateMoves::MakeFolders(const MoveNote& note) {
  for (const std::string& folder : note.folders) {
    std::vector<std::string> steps;
    int fd = -1;
    if (!SplitSteps(folder, &steps) || OpenFolderSteps(folderFd_, steps, &fd) != StepResult::kOk) {
      return Failed("the folder " + Quoted(folder) + " cannot be made");
    }
    close(fd);
  }
  return true;
}

void UpdateMoves::RemoveFolders(const MoveNote& note) {
  // Innermost first; a folder that holds anything else stays.
  for (auto folder = note.folders.rbegin(); folder != note.folders.rend(); ++folder) {
    const Place place(folderFd_, *folder);
    if (place.Open()) unlinkat(place.Dir(), place.Leaf(), AT_REMOVEDIR);
  }
}

bool UpdateMoves::FinishAll(const MoveNote& note, bool callHook) {
  if (!MakeFolders(note)) return false;
  for (std::size_t i = 0; i < note.moves.size(); ++i) {
    if (!Finish(note, i)) return false;
    if (callHook && hook_) hook_(i);
  }
  return true;
}

bool UpdateMoves::UndoAll(const MoveNote& note) {
  bool all = true;
  for (std::size_t i = note.moves.size(); i-- > 0;) all = Undo(note, i) && all;
  RemoveFolders(note);
  return all;
}

std::vector<std::string> UpdateMoves::MissingFolders(const std::vector<std::string>& folders,
                                                     const std::vector<std::string>& files) const {
  std::vector<std::string> missing;
  auto consider = [&](const std::string& path) {
    std::vector<std::string> steps;
    if (!SplitSteps(path, &steps)) return;
    std::string prefix;
    for (const std::string& step : steps) {
      prefix += (prefix.empty() ? "" : "/") + step;
      if (std::find(missing.begin(), missing.end(), prefix) != missing.end()) continue;
      if (Place(folderFd_, prefix).Inode() == 0) missing.push_back(prefix);
    }
  };
  for (const std::string& folder : folders) consider(folder);
  for (const std::string& file : files) {
    const std::size_t slash = file.rfind('/');
    if (slash != std::string::npos) consider(file.substr(0, slash));
  }
  return missing;
}

bool UpdateMoves::WriteNote(const MoveNote& note) {
  unlinkat(stagingFd_, kNoteBeingWritten, 0);
  const int fd = openat(stagingFd_, kNoteBeingWritten, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed("the note of the moves cannot be made");
  const bool written = WriteAll(fd, MoveNoteText(note)) && fsync(fd) == 0;
  close(fd);
  // Whole under its name, or not there at all; the folder's entry reaches the disk too.
  if (!written || renameat(stagingFd_, kNoteBeingWritten, stagingFd_, kMoveNoteName) != 0 || fsync(stagingFd_) != 0) {
    unlinkat(stagingFd_, kNoteBeingWritten, 0);
    return Failed("the note of the moves cannot be written");
  }
  return true;
}

bool UpdateMoves::ReadNote(MoveNote* note) const {
  const int fd = openat(stagingFd_, kMoveNoteName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::string text;
  bool whole = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLongestNote;
  if (whole) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    whole = done == text.size();
  }
  close(fd);
  return whole && ReadMoveNote(text, note);
}

void UpdateMoves::End(const MoveNote& note, bool finished) {
  // Every move reaches the disk before the note that could undo it goes.
  syncfs(folderFd_);
  if (finished) unlinkat(folderFd_, note.archive.c_str(), 0);
  unlinkat(stagingFd_, kMoveNoteName, 0);
  fsync(stagingFd_);
}

void UpdateMoves::RemoveStaging() {
  CloseFd(&backupFd_);
  CloseFd(&filesFd_);
  CloseFd(&stagingFd_);
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(folder_) / kStagingName, ec);
}

bool UpdateMoves::Run(const std::string& archive, const std::vector<std::string>& folders,
                      const std::vector<std::string>& files, std::string* error) {
  error_.clear();
  if (folderFd_ < 0 || !OpenStaging(true) || filesFd_ < 0) {
    *error = "the staging folder does not open";
    return false;
  }
  MoveNote note;
  note.archive = archive;
  note.folders = MissingFolders(folders, files);
  for (const std::string& file : files) {
    const std::uint64_t unpacked = Place(filesFd_, file).Inode();
    if (unpacked == 0) {
      *error = "the unpacked " + Quoted(file) + " is missing";
      return false;
    }
    note.moves.push_back({file, unpacked, Place(folderFd_, file).Inode()});
  }
  // The unpacked files reach the disk before a note names them.
  syncfs(stagingFd_);
  const HeldSignals held;
  if (!WriteNote(note)) {
    *error = error_;
    return false;
  }
  if (FinishAll(note, true)) {
    End(note, true);
    RemoveStaging();
    return true;
  }
  *error = error_;
  error_.clear();
  if (!UndoAll(note)) {
    *error += "; not every old file could be put back (" + error_ + "), so the note stays for the next start";
    return false;
  }
  End(note, false);
  return false;
}

UpdateMoves::Outcome UpdateMoves::Recover(std::string* error) {
  error_.clear();
  struct stat st {};
  if (folderFd_ < 0 || fstatat(folderFd_, kStagingName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
    return Outcome::kNothing;
  }
  const HeldSignals held;
  OpenStaging(false);
  if (!Pending()) {
    // A stop before the note was whole, or after the moves were ended: nothing in staging is needed.
    RemoveStaging();
    return Outcome::kNothing;
  }
  MoveNote note;
  if (!ReadNote(&note)) {
    *error = "the note of the moves does not read whole";
    return Outcome::kStuck;
  }
  bool finishable = true, undoable = true;
  for (std::size_t i = 0; i < note.moves.size(); ++i) {
    finishable = finishable && CanFinish(note, i);
    undoable = undoable && CanUndo(note, i);
  }
  if (finishable && FinishAll(note, false)) {
    End(note, true);
    RemoveStaging();
    return Outcome::kFinished;
  }
  if (undoable && UndoAll(note)) {
    End(note, false);
    RemoveStaging();
    return Outcome::kRolledBack;
  }
  *error = error_.empty() ? "staging holds neither every new file nor every old one" : error_;
  return Outcome::kStuck;
}
