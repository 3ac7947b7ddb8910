#include "updater/moves/UpdateMoves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include "updater/moves/FolderSteps.h"
#include "updater/moves/HeldSignals.h"
#include "updater/moves/MoveNote.h"
#include "updater/moves/StagingFolder.h"

namespace {

constexpr char kNoteBeingWritten[] = "moves.part";
constexpr off_t kLongestNote = 64 << 20;
// Two files in staging that show whether the file system can exchange two names or link a file.
constexpr char kProbe[] = "probe", kProbeOther[] = "probe-other", kProbeLink[] = "probe-link";

// The file system knows no such rename (exchange, or no-replace): the plain steps are taken.
bool UnknownRename(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// The file system gives no file a second name.
bool NoLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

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

// A name below an open folder: its parent, opened step by step without following a link, and its
// last step. Opens nothing when the parent is missing.
class UpdateMoves::Place {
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
  // What stands at the name, never through a link; false when nothing does.
  bool Stat(FileStat* st) const { return dir_ >= 0 && StatAt(dir_, leaf_.c_str(), st); }

 private:
  int dir_ = -1;
  std::string leaf_;
};

// What stands at a name, as the moves judge it: only a regular file can be the noted new or old file.
struct UpdateMoves::Seen {
  bool exists = false;
  bool isNew = false;
  bool isOld = false;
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

bool UpdateMoves::Failed(std::string why, int systemError) {
  if (error_.empty()) {
    error_ = std::move(why);
    systemError_ = systemError;
  }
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

bool UpdateMoves::Matches(const Place& place, const FileStat& st, const NotedFile& file) {
  if (!S_ISREG(st.mode) || !file.Present()) return false;
  if (file.digest.empty()) return st.identity.inode == file.inode;
  if (st.size != file.size) return false;
  return digests_.Of(place.Dir(), place.Leaf(), st) == file.digest;
}

// The noted file itself, whose content is then the noted one: the same identity, size and type.
bool UpdateMoves::IsNotedFile(const FileStat& st, const NotedFile& file) {
  return S_ISREG(st.mode) && file.Present() && !file.digest.empty() && file.identity.known &&
         st.identity == file.identity && st.size == file.size;
}

UpdateMoves::Seen UpdateMoves::SeeAt(const Place& place, const NotedMove& move) {
  FileStat st;
  if (!place.Stat(&st)) return {};
  // Where the folder was not copied its identity tells which of the two files stands here.
  for (const NotedFile* file : {&move.newFile, &move.oldFile}) {
    if (!IsNotedFile(st, *file)) continue;
    auto same = [file](const NotedFile& other) {
      return other.Present() && other.size == file->size && other.digest == file->digest;
    };
    return {true, same(move.newFile), same(move.oldFile)};
  }
  return {true, Matches(place, st, move.newFile), Matches(place, st, move.oldFile)};
}

bool UpdateMoves::ContentOf(const Place& place, NotedFile* file) {
  FileStat st;
  if (!place.Stat(&st) || !S_ISREG(st.mode)) return false;
  file->size = st.size;
  file->digest = digests_.Of(place.Dir(), place.Leaf(), st);
  file->identity = st.identity;
  return !file->digest.empty();
}

void UpdateMoves::KnowContent(const FileStat& st, const std::string& digest) { digests_.Know(st, digest); }

bool UpdateMoves::CanFinish(const MoveNote& note, std::size_t index) {
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative), staged(filesFd_, move.relative);
  const Seen now = SeeAt(target, move);
  if (now.isNew) return true;
  return SeeAt(staged, move).isNew && (!now.exists || now.isOld);
}

// A note that knows its files only by inode never removes or replaces a file by it: an inode is no
// proof of what a file holds. Its moves can be finished, or rolled back only where nothing goes.
bool UpdateMoves::CanUndo(const MoveNote& note, std::size_t index) {
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative);
  const Seen now = SeeAt(target, move);
  if (!move.oldFile.Present()) return !now.exists || (now.isNew && note.form != 1);
  if (now.isOld) return true;
  if ((now.exists && !now.isNew) || note.form == 1) return false;
  const Place staged(filesFd_, move.relative), kept(backupFd_, std::to_string(index));
  return SeeAt(staged, move).isOld || SeeAt(kept, move).isOld;
}

bool UpdateMoves::Finish(const MoveNote& note, std::size_t index) {
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative), staged(filesFd_, move.relative);
  const Seen now = SeeAt(target, move);
  if (now.isNew) return true;
  // Both sides are looked at again right before the move: only regular files ever change places.
  if (!target.Open() || !SeeAt(staged, move).isNew) return Failed("the unpacked " + Quoted(move.relative) + " is gone");
  if (now.exists && !now.isOld) return Failed(Quoted(move.relative) + " is neither the old file nor the new one");
  if (now.exists) {
    // One step: the new file takes the name, the old one takes the new one's place in staging.
    if (renameat2(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf(), RENAME_EXCHANGE) == 0) return true;
    if (!UnknownRename(errno)) return Failed(Quoted(move.relative) + " cannot be exchanged", errno);
    // Without an exchange the old file gets a second name first, so that its name never stands empty.
    const Place kept(backupFd_, std::to_string(index));
    if (!SeeAt(kept, move).isOld && linkat(target.Dir(), target.Leaf(), kept.Dir(), kept.Leaf(), 0) != 0) {
      return Failed("the old " + Quoted(move.relative) + " cannot be kept", errno);
    }
  } else if (renameat2(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf(), RENAME_NOREPLACE) == 0) {
    return true;
  } else if (!UnknownRename(errno)) {
    return Failed(Quoted(move.relative) + " cannot be moved into place", errno);
  }
  if (renameat(staged.Dir(), staged.Leaf(), target.Dir(), target.Leaf()) != 0) {
    return Failed(Quoted(move.relative) + " cannot be moved into place", errno);
  }
  return true;
}

bool UpdateMoves::Undo(const MoveNote& note, std::size_t index) {
  if (!CanUndo(note, index)) return Failed("the old " + Quoted(note.moves[index].relative) + " cannot be put back");
  const NotedMove& move = note.moves[index];
  const Place target(folderFd_, move.relative);
  const Seen now = SeeAt(target, move);
  if (!move.oldFile.Present()) {
    // Only the update's own file goes: its content is the noted new one.
    if (!now.exists) return true;
    return unlinkat(target.Dir(), target.Leaf(), 0) == 0 || Failed(Quoted(move.relative) + " cannot be removed", errno);
  }
  if (now.isOld) return true;
  const Place staged(filesFd_, move.relative), kept(backupFd_, std::to_string(index));
  const Place& from = SeeAt(staged, move).isOld ? staged : kept;
  // One step: the old file replaces the new one.
  if (renameat(from.Dir(), from.Leaf(), target.Dir(), target.Leaf()) != 0) {
    return Failed("the old " + Quoted(move.relative) + " cannot be put back", errno);
  }
  return true;
}

bool UpdateMoves::MakeFolders(const MoveNote& note) {
  for (const std::string& folder : note.folders) {
    std::vector<std::string> steps;
    int fd = -1;
    if (!SplitSteps(folder, &steps) || OpenFolderSteps(folderFd_, steps, &fd) != StepResult::kOk) {
      return Failed("the folder " + Quoted(folder) + " cannot be made", errno);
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

// Whether this file system can replace a file without its name ever standing empty: by exchanging
// two names, or by giving the old file a second name first.
bool UpdateMoves::CanReplaceInOneStep() {
  bool can = true;
  const int a = openat(stagingFd_, kProbe, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int b = openat(stagingFd_, kProbeOther, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (a >= 0 && b >= 0 && renameat2(stagingFd_, kProbe, stagingFd_, kProbeOther, RENAME_EXCHANGE) != 0 &&
      UnknownRename(errno) && linkat(stagingFd_, kProbe, stagingFd_, kProbeLink, 0) != 0) {
    can = !NoLinks(errno);
  }
  for (const int fd : {a, b}) {
    if (fd >= 0) close(fd);
  }
  for (const char* name : {kProbe, kProbeOther, kProbeLink}) unlinkat(stagingFd_, name, 0);
  return can;
}

std::vector<std::string> UpdateMoves::MissingFolders(const std::vector<std::string>& folders,
                                                     const std::vector<std::string>& files) const {
  std::vector<std::string> missing;
  std::set<std::string> seen;
  auto consider = [&](const std::string& path) {
    std::vector<std::string> steps;
    if (!SplitSteps(path, &steps)) return;
    std::string prefix;
    for (const std::string& step : steps) {
      prefix += (prefix.empty() ? "" : "/") + step;
      if (!seen.insert(prefix).second) continue;
      FileStat st;
      if (!Place(folderFd_, prefix).Stat(&st)) missing.push_back(prefix);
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
  const std::string text = MoveNoteText(note);
  // A note the next start would refuse is never written: nothing moves then.
  MoveNote again;
  if (!ReadMoveNote(text, &again)) return Failed("the moves are more or deeper than an update may make");
  unlinkat(stagingFd_, kNoteBeingWritten, 0);
  const int fd = openat(stagingFd_, kNoteBeingWritten, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed("the note of the moves cannot be made", errno);
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  int why = errno;
  close(fd);
  // Whole under its name, or not there at all; the folder's entry reaches the disk too.
  if (written && renameat(stagingFd_, kNoteBeingWritten, stagingFd_, kMoveNoteName) == 0 && fsync(stagingFd_) == 0) {
    return true;
  }
  if (written) why = errno;
  unlinkat(stagingFd_, kNoteBeingWritten, 0);
  return Failed("the note of the moves cannot be written", why);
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
  struct stat st {};
  const bool archive = fstatat(folderFd_, note.archive.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  if (finished && archive) unlinkat(folderFd_, note.archive.c_str(), 0);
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

UpdateMoves::RunResult UpdateMoves::Run(const std::string& archive, const std::vector<std::string>& folders,
                                        const std::vector<std::string>& files, std::string* error) {
  error_.clear();
  systemError_ = 0;
  if (folderFd_ < 0 || !OpenStaging(true) || filesFd_ < 0) {
    *error = "the staging folder does not open";
    return RunResult::kNotInstalled;
  }
  MoveNote note;
  note.archive = archive;
  note.folders = MissingFolders(folders, files);
  bool replaces = false;
  for (const std::string& file : files) {
    NotedMove move{file, {}, {}};
    const Place staged(filesFd_, file), target(folderFd_, file);
    FileStat st;
    if (!ContentOf(staged, &move.newFile)) {
      *error = "the unpacked " + Quoted(file) + " cannot be read";
      return RunResult::kNotInstalled;
    }
    if (target.Stat(&st) && !ContentOf(target, &move.oldFile)) {
      *error = Quoted(file) + " cannot be read";
      return RunResult::kNotInstalled;
    }
    replaces = replaces || move.oldFile.Present();
    note.moves.push_back(std::move(move));
  }
  if (replaces && !CanReplaceInOneStep()) {
    *error = "the file system can neither exchange two names nor give a file a second name";
    return RunResult::kNoOneStep;
  }
  // The unpacked files reach the disk before a note names them.
  syncfs(stagingFd_);
  {
    const HeldSignals held;
    if (!WriteNote(note)) {
      *error = error_;
      return RunResult::kNotInstalled;
    }
    if (!FinishAll(note, true)) {
      const std::string why = error_;
      const int number = systemError_;
      error_.clear();
      const bool back = UndoAll(note);
      if (back) End(note, false);
      *error = back ? why : why + "; not every old file could be put back (" + error_ + "), so the note stays";
      error_ = why;
      systemError_ = number;
      return back ? RunResult::kNotInstalled : RunResult::kLeft;
    }
    End(note, true);
    RemoveStaging();
  }
  return RunResult::kInstalled;
}

UpdateMoves::Outcome UpdateMoves::Recover(std::string* error) {
  error_.clear();
  struct stat st {};
  if (folderFd_ < 0 || fstatat(folderFd_, kStagingName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
    return Outcome::kNothing;
  }
  OpenStaging(false);
  if (!Pending()) {
    // A stop before the note was whole, or after the moves were ended: nothing in staging is needed.
    RemoveStaging();
    return Outcome::kNothing;
  }
  // Reading and checking may take a while on a large update: a signal ends them at once.
  MoveNote note;
  if (!ReadNote(&note)) {
    *error = "the note of the moves does not read whole, or names more than an update may";
    return Outcome::kStuck;
  }
  bool finishable = true, undoable = true;
  for (std::size_t i = 0; i < note.moves.size() && (finishable || undoable); ++i) {
    finishable = finishable && CanFinish(note, i);
    undoable = undoable && CanUndo(note, i);
  }
  Outcome outcome = Outcome::kStuck;
  {
    const HeldSignals held;
    if (finishable && FinishAll(note, false)) {
      End(note, true);
      outcome = Outcome::kFinished;
    } else if (undoable && UndoAll(note)) {
      End(note, false);
      outcome = Outcome::kRolledBack;
    }
  }
  if (outcome != Outcome::kStuck) {
    RemoveStaging();
    return outcome;
  }
  *error = error_.empty() ? "staging holds neither every new file nor every old one" : error_;
  return Outcome::kStuck;
}
