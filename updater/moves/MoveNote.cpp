#include "updater/moves/MoveNote.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "common/UpdateArchive.h"
#include "updater/moves/StagingFolder.h"

namespace {

// The header of each form, by form.
constexpr std::string_view kHeaders[] = {"orvane update moves 1", "orvane update moves 2", "orvane update moves 3"};
constexpr std::string_view kEnd = "end";
constexpr std::size_t kLongestPath = 4096;

// Names are bytes: spaces, line ends and other control bytes are written as %XX, so that every
// record is one line of words.
bool Escaped(unsigned char c) { return c <= ' ' || c == '%' || c == 0x7F; }

std::string Escape(std::string_view name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (!Escaped(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::string* name) {
  name->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (Escaped(c)) return false;
      *name += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    const auto decoded = static_cast<unsigned char>(high * 16 + low);
    if (!Escaped(decoded)) return false;  // one spelling for each name
    *name += static_cast<char>(decoded);
    i += 2;
  }
  return !name->empty() && name->size() < kLongestPath;
}

// The next word of the line, up to a space or its end.
std::string_view NextWord(std::string_view* line) {
  const std::size_t space = line->find(' ');
  const std::string_view word = line->substr(0, space);
  line->remove_prefix(space == std::string_view::npos ? line->size() : space + 1);
  return word;
}

bool ReadNumber(std::string_view word, std::uint64_t* value) {
  if (word.empty() || (word.size() > 1 && word[0] == '0')) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return error == std::errc() && end == word.data() + word.size();
}

// A plain path below the folder with no more steps than an update's name may have.
bool ReadPath(std::string_view word, std::string* path) {
  return Unescape(word, path) && IsPlainRelativePath(*path) &&
         static_cast<std::size_t>(std::count(path->begin(), path->end(), '/')) < kDeepestUpdateName;
}

// The part of a word up to the separator, or all of it.
std::string_view NextPart(std::string_view* word, char separator) {
  const std::size_t at = word->find(separator);
  const std::string_view part = word->substr(0, at);
  word->remove_prefix(at == std::string_view::npos ? word->size() : at + 1);
  return part;
}

// A time as whole seconds (with a minus before 1970), a point and nine digits of nanoseconds.
bool ReadTime(std::string_view word, std::int64_t* seconds, std::uint32_t* nanoseconds) {
  std::string_view whole = NextPart(&word, '.');
  const bool before = !whole.empty() && whole[0] == '-';
  if (before) whole.remove_prefix(1);
  std::uint64_t count = 0;
  if (!ReadNumber(whole, &count) || count > static_cast<std::uint64_t>(INT64_MAX) || (before && count == 0)) {
    return false;
  }
  if (word.size() != 9 || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
  *seconds = before ? -static_cast<std::int64_t>(count) : static_cast<std::int64_t>(count);
  *nanoseconds = 0;
  for (const char digit : word) *nanoseconds = *nanoseconds * 10 + static_cast<std::uint32_t>(digit - '0');
  return true;
}

std::string TimeText(std::int64_t seconds, std::uint32_t nanoseconds) {
  std::string part = std::to_string(nanoseconds);
  return std::to_string(seconds) + "." + std::string(9 - std::min<std::size_t>(part.size(), 9), '0') + part;
}

// device:inode:birth:modification, or "-" where the file system keeps no birth time.
bool ReadIdentity(std::string_view word, FileIdentity* id) {
  if (word == "-") return true;
  if (!ReadNumber(NextPart(&word, ':'), &id->device) || !ReadNumber(NextPart(&word, ':'), &id->inode)) return false;
  if (!ReadTime(NextPart(&word, ':'), &id->bornSeconds, &id->bornNanoseconds)) return false;
  id->known = ReadTime(word, &id->modifiedSeconds, &id->modifiedNanoseconds);
  return id->known;
}

std::string IdentityText(const FileIdentity& id) {
  if (!id.known) return "-";
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + TimeText(id.bornSeconds, id.bornNanoseconds) +
         ":" + TimeText(id.modifiedSeconds, id.modifiedNanoseconds);
}

bool IsDigest(std::string_view word) {
  return word.size() == 64 && word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A file by inode (the first form; 0 for none), by size and digest ("- -" for none), or by size,
// digest and identity ("- - -" for none).
bool ReadNotedFile(int form, std::string_view* line, NotedFile* file) {
  if (form == 1) return ReadNumber(NextWord(line), &file->inode);
  const std::string_view size = NextWord(line), digest = NextWord(line);
  const std::string_view identity = form == 3 ? NextWord(line) : "-";
  if (size == "-" && digest == "-") return identity == "-";
  if (!ReadNumber(size, &file->size) || !IsDigest(digest) || !ReadIdentity(identity, &file->identity)) return false;
  file->digest = digest;
  return true;
}

std::string NotedFileText(int form, const NotedFile& file) {
  if (form == 1) return std::to_string(file.inode);
  if (!file.Present()) return form == 3 ? "- - -" : "- -";
  const std::string content = std::to_string(file.size) + " " + file.digest;
  return form == 3 ? content + " " + IdentityText(file.identity) : content;
}

bool ReadLine(std::string_view line, MoveNote* note) {
  const std::string_view kind = NextWord(&line);
  if (kind == "archive") {
    if (!note->archive.empty() || !note->folders.empty() || !note->moves.empty()) return false;
    // Only the updater's own archive: the note never names a file of the user's for removal.
    return Unescape(line, &note->archive) && note->archive == kUpdateArchiveName;
  }
  if (note->archive.empty() || note->folders.size() + note->moves.size() >= kMostUpdateNames) return false;
  if (kind == "folder") {
    if (!note->moves.empty()) return false;
    std::string folder;
    if (!ReadPath(line, &folder)) return false;
    note->folders.push_back(std::move(folder));
    return true;
  }
  if (kind == "move") {
    NotedMove move;
    if (!ReadNotedFile(note->form, &line, &move.newFile) || !move.newFile.Present()) return false;
    if (!ReadNotedFile(note->form, &line, &move.oldFile)) return false;
    if (!ReadPath(line, &move.relative)) return false;
    note->moves.push_back(std::move(move));
    return true;
  }
  return false;
}

}  // namespace

bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.size() >= kLongestPath) return false;
  std::size_t start = 0;
  for (bool first = true;; first = false) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view step = path.substr(start, end - start);
    if (step.empty() || step == "." || step == ".." || (first && step == kStagingName)) return false;
    if (step.find('\0') != std::string_view::npos) return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

std::string MoveNoteText(const MoveNote& note) {
  std::string text = std::string(kHeaders[std::clamp(note.form, 1, 3) - 1]) + "\n";
  text += "archive " + Escape(note.archive) + "\n";
  for (const std::string& folder : note.folders) text += "folder " + Escape(folder) + "\n";
  for (const NotedMove& move : note.moves) {
    text += "move " + NotedFileText(note.form, move.newFile) + " " + NotedFileText(note.form, move.oldFile) + " " +
            Escape(move.relative) + "\n";
  }
  return text + std::string(kEnd) + "\n";
}

bool ReadMoveNote(std::string_view text, MoveNote* note) {
  *note = MoveNote{};
  bool header = false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return false;  // a note ends with its line end
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    if (!header) {
      const auto form = std::find(std::begin(kHeaders), std::end(kHeaders), line);
      if (form == std::end(kHeaders)) return false;
      note->form = static_cast<int>(form - std::begin(kHeaders)) + 1;
      header = true;
      continue;
    }
    if (line == kEnd) return text.empty() && !note->archive.empty();
    if (!ReadLine(line, note)) return false;
  }
  return false;
}
