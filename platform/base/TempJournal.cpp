#include "platform/base/TempJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

constexpr std::string_view kTag = "T1";
constexpr std::size_t kFields = 8;
constexpr std::size_t kLongestPath = PATH_MAX;
constexpr std::size_t kLongestBootId = 64;
// A journal holds a few notes a run; anything beyond this is not read.
constexpr std::size_t kMostJournalBytes = 16u << 20;

// Notes of the threads of this process go in one at a time, and the sweep waits for them.
std::mutex g_lock;
std::string g_journal;  // under g_lock; empty while no journal is kept

std::uint64_t Check(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool FromHex(std::string_view hex, std::string* out) {
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * kLongestPath) return false;
  out->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    const char c = static_cast<char>(high * 16 + low);
    if (c == '\0') return false;
    *out += c;
  }
  return true;
}

// A decimal number of at most 20 digits that fits.
bool Number(std::string_view text, std::uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

bool IsBootId(std::string_view text) {
  if (text == "-") return true;
  if (text.empty() || text.size() > kLongestBootId) return false;
  for (char c : text) {
    if (HexDigit(c) < 0 && c != '-') return false;
  }
  return true;
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (fields.size() <= kFields) {
    const std::size_t space = line.find(' ', from);
    fields.push_back(line.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  return fields;
}

bool ParseLine(std::string_view line, TempNote* note) {
  const std::size_t lastSpace = line.rfind(' ');
  if (lastSpace == std::string_view::npos) return false;
  std::uint64_t check = 0;
  const std::string_view checkText = line.substr(lastSpace + 1);
  if (checkText.size() != 16) return false;
  for (char c : checkText) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    check = check * 16 + static_cast<std::uint64_t>(d);
  }
  if (check != Check(line.substr(0, lastSpace))) return false;
  const std::vector<std::string_view> f = Split(line);
  if (f.size() != kFields || f[0] != kTag || !IsBootId(f[1])) return false;
  std::uint64_t pid = 0;
  if (!Number(f[2], &pid) || pid == 0 || pid > INT32_MAX) return false;
  if (!Number(f[3], &note->startTicks) || !Number(f[4], &note->folderDevice) || !Number(f[5], &note->folderInode)) {
    return false;
  }
  if (!FromHex(f[6], &note->path) || note->path[0] != '/') return false;
  note->bootId = std::string(f[1]);
  note->pid = static_cast<std::int64_t>(pid);
  return true;
}

std::string ReadSmallFile(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < sizeof buffer) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

const std::string& BootId() {
  static const std::string id = [] {
    std::string text = ReadSmallFile("/proc/sys/kernel/random/boot_id");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return IsBootId(text) ? text : std::string("-");
  }();
  return id;
}

enum class Process { kRunning, kEnded, kUnknown };

// The process's start time after boot, from /proc; kEnded when there is no such process or only
// its zombie.
Process ProcessStart(std::int64_t pid, std::uint64_t* start) {
  const std::string stat = ReadSmallFile(("/proc/" + std::to_string(pid) + "/stat").c_str());
  if (stat.empty()) return ::access("/proc/self/stat", R_OK) == 0 ? Process::kEnded : Process::kUnknown;
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return Process::kUnknown;
  // After the command's name: the state (field 3) ... the start time (field 22).
  std::vector<std::string_view> fields;
  std::string_view rest(stat);
  rest.remove_prefix(close + 1);
  std::size_t from = 0;
  while (fields.size() < 20 && from < rest.size()) {
    while (from < rest.size() && rest[from] == ' ') ++from;
    const std::size_t end = rest.find(' ', from);
    fields.push_back(rest.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) break;
    from = end;
  }
  if (fields.size() < 20 || !Number(fields[19], start)) return Process::kUnknown;
  if (fields[0] == "Z" || fields[0] == "X") return Process::kEnded;
  return Process::kRunning;
}

// This process's start time, read once (again in a child after fork, which has a start of its own).
std::uint64_t OwnStart() {
  static std::atomic<std::int64_t> pid{0};
  static std::atomic<std::uint64_t> start{0};
  const std::int64_t self = ::getpid();
  if (pid.load(std::memory_order_acquire) != self) {
    std::uint64_t ticks = 0;
    ProcessStart(self, &ticks);
    start.store(ticks, std::memory_order_relaxed);
    pid.store(self, std::memory_order_release);
  }
  return start.load(std::memory_order_relaxed);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Appends one line under the journal's lock, false with errno set when it cannot. A sweep of another
// process may have put a new journal in its place between the open and the lock: the line then goes
// into the new one.
bool Append(const std::string& journal, const std::string& line) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(journal.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    // A file system without locks still has the lock of this process's threads.
    ::flock(fd, LOCK_EX);
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      errno = EINVAL;
      return false;
    }
    if (::lstat(journal.c_str(), &named) != 0 || !SameFile(opened, named)) {
      ::close(fd);
      continue;
    }
    // A line cut by a crash gets its end, so that this one is read on its own.
    std::string text = line;
    char last = '\n';
    if (opened.st_size > 0 && ::pread(fd, &last, 1, opened.st_size - 1) == 1 && last != '\n') text.insert(0, "\n");
    const bool written = WriteAll(fd, text);
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
  }
  errno = EAGAIN;
  return false;
}

// The noted file goes when it is still a regular file in the very folder it was made in.
bool RemoveNoted(const TempNote& note) {
  const std::size_t slash = note.path.rfind('/');
  const std::string folder = slash == 0 ? "/" : note.path.substr(0, slash);
  const std::string name = note.path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  struct stat st {};
  bool removed = false;
  if (::fstat(dir, &st) == 0 && st.st_dev == note.folderDevice && st.st_ino == note.folderInode &&
      ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    removed = ::unlinkat(dir, name.c_str(), 0) == 0;
  }
  ::close(dir);
  if (removed) ORV_TRACE_INFO("file", "removed %s, which an ended run left", NativeToPath(note.path).c_str());
  return removed;
}

struct FolderId {
  std::uint64_t device, inode;
};

// The folders whose files a sweep may remove: each as named, never what a link there points to.
std::vector<FolderId> SweptFolders(const std::string& journal, const std::vector<std::string>& folders) {
  const std::size_t slash = journal.rfind('/');
  std::vector<std::string> named = {slash == std::string::npos ? "." : slash == 0 ? "/" : journal.substr(0, slash)};
  named.insert(named.end(), folders.begin(), folders.end());
  std::vector<FolderId> ids;
  for (std::string folder : named) {
    // A separator at the end would make lstat follow a link.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    if (!folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      ids.push_back({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
    }
  }
  return ids;
}

bool InFolders(const TempNote& note, const std::vector<FolderId>& folders) {
  for (const FolderId& f : folders) {
    if (f.device == note.folderDevice && f.inode == note.folderInode) return true;
  }
  return false;
}

// The journal from an open descriptor, at most kMostJournalBytes of it.
bool ReadOpen(int fd, std::string* text) {
  text->clear();
  char buffer[65536];
  while (text->size() < kMostJournalBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
  }
  if (text->size() > kMostJournalBytes) text->resize(kMostJournalBytes);
  return true;
}

// Opens the journal for reading without waiting on whatever lies in its place: -1 with errno.
int OpenJournal(const std::string& journal, int flags) {
  const int fd = ::open(journal.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// The kept notes replace the journal whole: a new file renamed over it, or none at all.
bool Rewrite(const std::string& journal, const std::string& kept) {
  if (kept.empty()) return ::unlink(journal.c_str()) == 0 || errno == ENOENT;
  const std::string next = journal + ".new";
  struct stat st {};
  if (::lstat(next.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(next.c_str());  // a sweep killed midway
  const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, kept) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(next.c_str(), journal.c_str()) == 0) return true;
  ::unlink(next.c_str());
  return false;
}

}  // namespace

bool TempNoteFor(const std::string& path, TempNote* note) {
  if (note == nullptr || path.empty()) return false;
  std::string absolute = path;
  if (absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
    absolute = std::string(cwd) + "/" + path;
  }
  const std::size_t slash = absolute.rfind('/');
  const std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  note->bootId = BootId();
  note->pid = ::getpid();
  note->startTicks = OwnStart();
  note->folderDevice = st.st_dev;
  note->folderInode = st.st_ino;
  note->path = absolute;
  return true;
}

std::string TempJournalLine(const TempNote& note) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, " %" PRId64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " ", note.pid,
                note.startTicks, note.folderDevice, note.folderInode);
  const std::string body = std::string(kTag) + " " + note.bootId + numbers + Hex(note.path);
  char check[24];
  std::snprintf(check, sizeof check, " %016" PRIx64 "\n", Check(body));
  return body + check;
}

std::vector<TempNote> ParseTempJournal(std::string_view text) {
  std::vector<TempNote> notes;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without its end was cut while it was written.
    if (end == std::string_view::npos) break;
    TempNote note;
    if (ParseLine(text.substr(0, end), &note)) notes.push_back(std::move(note));
    text.remove_prefix(end + 1);
  }
  return notes;
}

bool ReadTempJournal(const std::string& journal, std::vector<TempNote>* notes) {
  notes->clear();
  const int fd = OpenJournal(journal, O_RDONLY);
  if (fd < 0) return errno == ENOENT;
  std::string text;
  const bool read = ReadOpen(fd, &text);
  ::close(fd);
  if (read) *notes = ParseTempJournal(text);
  return read;
}

bool TempWriterRunning(const TempNote& note) {
  if (note.bootId != BootId()) return false;
  std::uint64_t start = 0;
  switch (ProcessStart(note.pid, &start)) {
    case Process::kEnded: return false;
    case Process::kRunning: return start == note.startTicks;
    case Process::kUnknown: return true;  // nothing of an unknown writer is touched
  }
  return true;
}

int SweepTempJournal(const std::string& journal, const std::vector<std::string>& folders) {
  std::lock_guard<std::mutex> hold(g_lock);
  const int fd = OpenJournal(journal, O_RDONLY);
  if (fd < 0) {
    if (errno != ENOENT) {
      ORV_TRACE_WARN("file", "the journal of temporary files %s cannot be read: nothing is removed",
                     NativeToPath(journal).c_str());
    }
    return 0;
  }
  ::flock(fd, LOCK_EX);
  std::string text;
  if (!ReadOpen(fd, &text)) {
    ::close(fd);
    ORV_TRACE_WARN("file", "the journal of temporary files %s cannot be read: nothing is removed",
                   NativeToPath(journal).c_str());
    return 0;
  }
  int removed = 0;
  std::string kept;
  const std::vector<FolderId> swept = SweptFolders(journal, folders);
  for (const TempNote& note : ParseTempJournal(text)) {
    if (!InFolders(note, swept)) {
      ORV_TRACE_WARN("file", "the journal of temporary files names %s outside its folders: the note is dropped",
                     NativeToPath(note.path).c_str());
    } else if (TempWriterRunning(note)) {
      kept += TempJournalLine(note);
    } else if (RemoveNoted(note)) {
      ++removed;
    }
  }
  if (!Rewrite(journal, kept)) {
    ORV_TRACE_WARN("file", "the journal of temporary files %s cannot be cleared", NativeToPath(journal).c_str());
  }
  ::close(fd);
  return removed;
}

int StartTempJournal(const std::string& journal, const std::vector<std::string>& folders) {
  const int removed = SweepTempJournal(journal, folders);
  std::lock_guard<std::mutex> hold(g_lock);
  g_journal = journal;
  return removed;
}

void StopTempJournal() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_journal.clear();
}

bool TempJournalTakesNotes(const std::string& journal) {
  struct stat st {};
  if (::lstat(journal.c_str(), &st) != 0) return errno == ENOENT;
  const int fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

bool NoteTempFile(const std::string& path) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_journal.empty()) return true;
  TempNote note;
  if (!TempNoteFor(path, &note)) return false;
  if (Append(g_journal, TempJournalLine(note))) return true;
  const int error = errno;
  ORV_TRACE_WARN("file", "%s is not noted in the journal of temporary files: it is not made",
                 NativeToPath(path).c_str());
  errno = error;
  return false;
}
