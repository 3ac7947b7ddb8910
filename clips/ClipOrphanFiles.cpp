#include "clips/ClipOrphanFiles.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>

#include "clips/ClipListFile.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolders[] = {"dat", "pcmdat"};
struct ClipList {
  const char* file;
  bool withText;  // records of TextClipRecord
};
constexpr ClipList kClipLists[] = {
    {kMusicListFile, false}, {kVoiceClipListFile, true}, {kSpeechListFile, true}, {kProducedListFile, true}};
constexpr std::size_t kDateDigits = 8;

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size() || count == 0) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

fs::path Canonical(const std::string& programText) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::path(PathToNative(programText.c_str())), ec);
  return ec ? fs::path() : path;
}

const ClipRecord& Clip(const ClipRecord& r) { return r; }
const ClipRecord& Clip(const TextClipRecord& r) { return r.clip; }

template <class Record>
void AddNamed(const std::string& list, std::set<fs::path>* named) {
  auto records = std::make_unique<Record[]>(kClipTableSize);
  const int count = LoadClipList(list.c_str(), records.get(), kClipTableSize);
  for (int i = 0; i < count; ++i) {
    named->insert(Canonical(Clip(records[i]).peakIndexPath));
    named->insert(Canonical(Clip(records[i]).pcmCachePath));
  }
}

// The analysis files the lists name, as resolved paths; false when a list cannot be read.
bool NamedFiles(const std::string& programFolder, std::set<fs::path>* named) {
  for (const ClipList& list : kClipLists) {
    const std::string path = programFolder + "/" + list.file;
    const std::string native = PathToNative(path.c_str());
    if (::access(native.c_str(), F_OK) != 0) continue;
    if (::access(native.c_str(), R_OK) != 0) return false;
    if (list.withText) AddNamed<TextClipRecord>(path, named);
    else AddNamed<ClipRecord>(path, named);
  }
  return true;
}

}  // namespace

// "[wav]YYYYMMDD Hmmss[-n].dat": the hour has one or two digits.
bool IsClipFileName(const std::string& name) {
  std::size_t at = name.compare(0, 3, "wav") == 0 ? 3 : 0;
  if (!Digits(name, at, kDateDigits)) return false;
  at += kDateDigits;
  if (at >= name.size() || name[at] != ' ') return false;
  ++at;
  std::size_t digits = 0;
  while (Digits(name, at + digits, 1)) ++digits;
  if (digits != 5 && digits != 6) return false;
  at += digits;
  if (at < name.size() && name[at] == '-') {
    std::size_t serial = 0;
    while (Digits(name, at + 1 + serial, 1)) ++serial;
    if (serial == 0) return false;
    at += 1 + serial;
  }
  return name.compare(at, std::string::npos, ".dat") == 0;
}

int RemoveOrphanClipFiles(const std::string& programFolder) {
  std::set<fs::path> named;
  if (!NamedFiles(programFolder, &named)) {
    ORV_TRACE_WARN("clips", "a clip list cannot be read: analysis files are kept");
    return 0;
  }
  int removed = 0;
  for (const char* folder : kFolders) {
    const fs::path own = Canonical(programFolder + "/" + folder);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(own, ec)) {
      const std::string name = entry.path().filename().string();
      if (!IsClipFileName(name) || entry.symlink_status(ec).type() != fs::file_type::regular) continue;
      if (named.count(entry.path()) != 0) continue;
      if (fs::remove(entry.path(), ec)) {
        ++removed;
        ORV_TRACE_INFO("clips", "removed %s, which no list names", entry.path().c_str());
      }
    }
  }
  return removed;
}
