#include "platform/base/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"

namespace {

char Fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchFrom(const char* p, const char* n) {
  while (*p != '\0') {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == '\0') return true;
      for (const char* rest = n; *rest != '\0'; rest += MbCharLength(rest)) {
        if (MatchFrom(p, rest)) return true;
      }
      return false;
    }
    if (*n == '\0') return false;
    const int lp = MbCharLength(p);
    const int ln = MbCharLength(n);
    if (*p != '?') {
      if (lp != ln) return false;
      if (lp == 1 ? Fold(*p) != Fold(*n) : std::memcmp(p, n, static_cast<size_t>(lp)) != 0) return false;
    }
    p += lp;
    n += ln;
  }
  return *n == '\0';
}

struct Entry {
  std::string name;  // program text
  DWORD attributes = 0;
  unsigned long long size = 0;
  FILETIME written{};
  FILETIME accessed{};
};

std::string FoldedKey(const std::string& name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), Fold);
  return key;
}

Entry Describe(const std::string& folderNative, const char* nativeName, std::string gbName) {
  Entry e;
  e.name = std::move(gbName);
  const std::string full = folderNative + "/" + nativeName;
  struct stat link {};
  struct stat st {};
  const bool haveLink = lstat(full.c_str(), &link) == 0;
  const bool haveTarget = stat(full.c_str(), &st) == 0;
  if (!haveTarget) st = link;
  if (haveTarget || haveLink) {
    if (S_ISDIR(st.st_mode)) e.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (haveLink && S_ISLNK(link.st_mode)) e.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if ((st.st_mode & 0222) == 0) e.attributes |= FILE_ATTRIBUTE_READONLY;
    if (S_ISREG(st.st_mode)) e.size = static_cast<unsigned long long>(st.st_size);
    e.written = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    e.accessed = FileTimeFromUnix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  }
  if (e.name.size() > 1 && e.name[0] == '.' && e.name != "..") e.attributes |= FILE_ATTRIBUTE_HIDDEN;
  if (e.attributes == 0) e.attributes = FILE_ATTRIBUTE_ARCHIVE;
  return e;
}

// Matches of a pattern, sorted like the platform's listing; root gets the folder part with its separator.
std::vector<Entry> ListMatches(const char* pattern, std::string* root) {
  std::vector<Entry> found;
  if (pattern == nullptr || *pattern == '\0') return found;
  const int slash = LastSeparator(pattern);
  *root = std::string(pattern, static_cast<size_t>(slash + 1));
  const std::string namePattern(pattern + slash + 1);
  if (namePattern.empty()) return found;
  std::string folderNative = root->empty() ? "." : PathToNative(root->c_str());
  while (folderNative.size() > 1 && folderNative.back() == '/') folderNative.pop_back();
  DIR* dir = opendir(folderNative.c_str());
  if (dir == nullptr) return found;
  const bool anyExtension =
      namePattern.size() >= 2 && namePattern.compare(namePattern.size() - 2, 2, ".*") == 0;
  const std::string stem = anyExtension ? namePattern.substr(0, namePattern.size() - 2) : namePattern;
  while (dirent* d = readdir(dir)) {
    std::string gb = NativeToPath(d->d_name);
    if (gb.size() >= MAX_PATH) continue;
    if (!WildcardMatch(namePattern.c_str(), gb.c_str()) &&
        !(anyExtension && WildcardMatch(stem.c_str(), gb.c_str()))) {
      continue;
    }
    found.push_back(Describe(folderNative, d->d_name, std::move(gb)));
  }
  closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return FoldedKey(a.name) < FoldedKey(b.name); });
  return found;
}

void Fill(const Entry& e, LPWIN32_FIND_DATAA data) {
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = e.attributes;
  data->ftCreationTime = e.written;
  data->ftLastAccessTime = e.accessed;
  data->ftLastWriteTime = e.written;
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFF);
  std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

class FindObject : public KernelObject {
 public:
  explicit FindObject(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  const Entry* Next() { return next_ < entries_.size() ? &entries_[next_++] : nullptr; }

 private:
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  return MatchFrom(pattern, name);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  std::string root;
  auto object = std::make_shared<FindObject>(ListMatches(pattern, &root));
  const Entry* first = object->Next();
  if (first == nullptr || data == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  Fill(*first, data);
  return MakeHandle(object);
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  auto object = LookupHandleAs<FindObject>(find);
  if (!object || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const Entry* next = object->Next();
  if (next == nullptr) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(*next, data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!LookupHandleAs<FindObject>(find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(find);
}

struct CFileFind::State {
  std::vector<Entry> entries;
  std::string root;
  long current = -1;
  const Entry* At() const {
    return current >= 0 && static_cast<size_t>(current) < entries.size()
               ? &entries[static_cast<size_t>(current)]
               : nullptr;
  }
};

CFileFind::CFileFind() : state_(new State) {}

CFileFind::~CFileFind() {
  delete state_;
}

BOOL CFileFind::FindFile(LPCSTR pattern, DWORD /*unused*/) {
  Close();
  state_->entries = ListMatches(pattern == nullptr ? "*.*" : pattern, &state_->root);
  if (state_->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (state_->entries.empty()) return FALSE;
  if (static_cast<size_t>(state_->current + 1) < state_->entries.size()) ++state_->current;
  return static_cast<size_t>(state_->current + 1) < state_->entries.size();
}

void CFileFind::Close() {
  state_->entries.clear();
  state_->root.clear();
  state_->current = -1;
}

CString CFileFind::GetFileName() const {
  const Entry* e = state_->At();
  return e == nullptr ? CString() : CString(e->name);
}

CString CFileFind::GetFilePath() const {
  const Entry* e = state_->At();
  return e == nullptr ? CString() : CString(state_->root + e->name);
}

CString CFileFind::GetFileTitle() const {
  CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const {
  return CString(state_->root);
}

ULONGLONG CFileFind::GetLength() const {
  const Entry* e = state_->At();
  return e == nullptr ? 0 : e->size;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const {
  const Entry* e = state_->At();
  if (e == nullptr || time == nullptr) return FALSE;
  *time = e->written;
  return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD mask) const {
  const Entry* e = state_->At();
  return e != nullptr && (e->attributes & mask) != 0;
}

BOOL CFileFind::IsDots() const {
  const Entry* e = state_->At();
  return e != nullptr && (e->name == "." || e->name == "..");
}
