#include "updater/ArchiveUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "updater/EntryName.h"
#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "updater/ZipTimes.h"

namespace {

constexpr std::size_t kTransferSize = 0x4000;
constexpr unsigned long kUtf8NameFlag = 0x800;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAbsolute(const std::string& path) {
  return !path.empty() && (IsSeparator(path[0]) || (path.size() > 1 && path[1] == ':'));
}

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || !IsSeparator(folder.back())) folder += '/';
  return folder;
}

// The current folder as program text.
std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? NativeToPath(buffer) : std::string(".");
}

// minizip reads the archive through these.
voidpf ZCALLBACK InputOpen(voidpf, const void* source, int) { return const_cast<void*>(source); }
uLong ZCALLBACK InputRead(voidpf, voidpf stream, void* buf, uLong size) {
  return static_cast<uLong>(UnpackerInputRead(static_cast<UnpackerInput*>(stream), buf, 1, size));
}
uLong ZCALLBACK InputWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK InputTell(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(UnpackerInputTell(static_cast<UnpackerInput*>(stream)));
}
long ZCALLBACK InputSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  return UnpackerInputSeek(static_cast<UnpackerInput*>(stream), static_cast<std::int64_t>(offset), origin);
}
int ZCALLBACK InputClose(voidpf, voidpf stream) {
  return UnpackerInputClose(static_cast<UnpackerInput*>(stream));
}
int ZCALLBACK InputTestError(voidpf, voidpf stream) {
  return UnpackerInputError(static_cast<UnpackerInput*>(stream)) ? 1 : 0;
}

DWORD WindowsAttributes(const unz_file_info64& info) {
  const unsigned host = (info.version >> 8) & 0xFF;
  const uLong external = info.external_fa;
  DWORD attributes = 0;
  if (host == 0 || host == 7 || host == 11 || host == 14) {
    if (external & 0x01) attributes |= kAttrReadOnly;
    if (external & 0x02) attributes |= kAttrHidden;
    if (external & 0x04) attributes |= kAttrSystem;
    if (external & 0x10) attributes |= kAttrDirectory;
    if (external & 0x20) attributes |= kAttrArchive;
    return attributes;
  }
  if (external & 0x40000000u) attributes |= kAttrDirectory;
  if (!(external & 0x800000u)) attributes |= kAttrReadOnly;
  return attributes | kAttrArchive;
}

constexpr unsigned kHostUnix = 3;

bool IsUnixSymlink(const unz_file_info64& info) {
  const unsigned host = (info.version >> 8) & 0xFF;
  return host == kHostUnix && ((info.external_fa >> 16) & 0xF000u) == 0xA000u;
}

unsigned UnixMode(const unz_file_info64& info) {
  const unsigned host = (info.version >> 8) & 0xFF;
  return host == kHostUnix ? static_cast<unsigned>((info.external_fa >> 16) & 0777u) : 0u;
}

// Applies an "UT" extended-timestamp block of the local extra field.
void ApplyExtendedTimes(const std::vector<unsigned char>& extra, UnpackerEntry* entry) {
  if (extra.size() < 5) return;
  std::size_t pos = 0;
  while (pos + 4 <= extra.size()) {
    const unsigned id = extra[pos] | (extra[pos + 1] << 8);
    const std::size_t size = extra[pos + 2] | (extra[pos + 3] << 8);
    const std::size_t data = pos + 4;
    if (id != 0x5455) {
      pos = data + size;
      continue;
    }
    const std::size_t end = std::min(extra.size(), data + size);
    if (data >= end) return;
    const unsigned flags = extra[data];
    std::size_t at = data + 1;
    FILETIME* targets[] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
    for (int bit = 0; bit < 3; ++bit) {
      if (!(flags & (1u << bit))) continue;
      if (at + 4 > end) return;
      const auto seconds = static_cast<std::int32_t>(extra[at] | (extra[at + 1] << 8) | (extra[at + 2] << 16) |
                                                     (static_cast<std::uint32_t>(extra[at + 3]) << 24));
      *targets[bit] = UnixTimeToFileTime(seconds);
      at += 4;
    }
    return;
  }
}

}  // namespace

void EnsureFolderPath(const char* base, const std::string& path) {
  std::string root = base ? base : "";
  if (base && !root.empty()) mkdir(PathToNative(root.c_str()).c_str(), 0755);
  if (path.empty()) return;
  std::size_t last = std::string::npos;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (IsSeparator(path[i])) last = i;
  }
  if (last != std::string::npos) EnsureFolderPath(nullptr, root + path.substr(0, last));
  std::string full = root + path;
  while (full.size() > 1 && IsSeparator(full.back())) full.pop_back();
  struct stat st {};
  if (stat(PathToNative(full.c_str()).c_str(), &st) != 0) mkdir(PathToNative(full.c_str()).c_str(), 0755);
}

ArchiveUnpacker::ArchiveUnpacker(const char* password) {
  if (password) {
    password_ = password;
    hasPassword_ = true;
  }
}

ArchiveUnpacker::~ArchiveUnpacker() { Close(); }

int ArchiveUnpacker::Open(const void* source, std::size_t size, int kind) {
  if (zip_ || openEntry_ != -1) return kUnpackAlreadyOpen;
  baseDir_ = WithTrailingSeparator(CurrentFolder());
  if (kind == kInputFileHandle &&
      lseek(static_cast<int>(reinterpret_cast<std::intptr_t>(source)), 0, SEEK_CUR) < 0) {
    return kUnpackCannotSeek;
  }
  int result = kUnpackOk;
  UnpackerInput* input = UnpackerInputOpen(source, size, kind, &result);
  if (!input) return result;
  zlib_filefunc64_def functions{};
  functions.zopen64_file = InputOpen;
  functions.zread_file = InputRead;
  functions.zwrite_file = InputWrite;
  functions.ztell64_file = InputTell;
  functions.zseek64_file = InputSeek;
  functions.zclose_file = InputClose;
  functions.zerror_file = InputTestError;
  // On failure the reader has already closed the input.
  zip_ = unzOpen2_64(input, &functions);
  if (!zip_) return kUnpackNotFound;
  input_ = input;
  currentEntry_ = unzGoToFirstFile(zip_) == UNZ_OK ? 0 : -1;
  return kUnpackOk;
}

void ArchiveUnpacker::SetBaseDir(const char* folder) { baseDir_ = WithTrailingSeparator(folder ? folder : ""); }

int ArchiveUnpacker::EntryCount() const {
  unz_global_info64 info{};
  if (!zip_ || unzGetGlobalInfo64(zip_, &info) != UNZ_OK) return 0;
  return static_cast<int>(std::min<ZPOS64_T>(info.number_entry, 0x7FFFFFFF));
}

int ArchiveUnpacker::MoveTo(int index) {
  if (currentEntry_ < 0 || index < currentEntry_) {
    if (unzGoToFirstFile(zip_) != UNZ_OK) return kUnpackCorruptEntry;
    currentEntry_ = 0;
  }
  while (currentEntry_ < index) {
    if (unzGoToNextFile(zip_) != UNZ_OK) return kUnpackCorruptEntry;
    ++currentEntry_;
  }
  return kUnpackOk;
}

void ArchiveUnpacker::CloseOpenEntry() {
  if (openEntry_ == -1) return;
  unzCloseCurrentFile(zip_);
  openEntry_ = -1;
}

int ArchiveUnpacker::GetEntry(int index, UnpackerEntry* entry) {
  if (!zip_ || index < -1 || index >= EntryCount()) return kUnpackBadArgument;
  CloseOpenEntry();
  if (index == cachedIndex_ && index != -1) {
    *entry = cached_;
    return kUnpackOk;
  }
  if (index == -1) {
    *entry = UnpackerEntry{};
    entry->index = EntryCount();
    return kUnpackOk;
  }
  if (const int moved = MoveTo(index); moved != kUnpackOk) return moved;

  unz_file_info64 info{};
  char stored[MAX_PATH + 1] = {};
  if (unzGetCurrentFileInfo64(zip_, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return kUnpackCorruptEntry;
  }
  // Opening the entry checks its local header against the directory.
  if (unzOpenCurrentFile(zip_) != UNZ_OK) return kUnpackCorruptEntry;
  const int extraSize = unzGetLocalExtrafield(zip_, nullptr, 0);
  std::vector<unsigned char> extra(extraSize > 0 ? static_cast<std::size_t>(extraSize) : 0);
  const bool extraRead =
      extraSize >= 0 &&
      (extra.empty() || unzGetLocalExtrafield(zip_, extra.data(), static_cast<unsigned>(extra.size())) == extraSize);
  unzCloseCurrentFile(zip_);
  if (!extraRead) return kUnpackReadError;

  std::string storedName(stored, std::strlen(stored));
  if (info.flag & kUtf8NameFlag) storedName = Utf8ToGb(storedName);
  // Names of MAX_PATH bytes or more do not fit and are refused rather than cut.
  const bool tooLong = info.size_filename >= MAX_PATH || storedName.size() >= MAX_PATH;
  if (tooLong) storedName.clear();
  UnpackerEntry described{};
  described.index = index;
  const std::string cleaned = CleanEntryName(storedName);
  std::memcpy(described.name, cleaned.c_str(), std::min<std::size_t>(cleaned.size(), MAX_PATH - 1));
  described.attributes = WindowsAttributes(info);
  described.modificationTime = ZipDosTimeToFileTime(info.dosDate >> 16, info.dosDate & 0xFFFF);
  described.accessTime = described.modificationTime;
  described.creationTime = described.modificationTime;
  described.compressedSize = static_cast<long>(info.compressed_size);
  described.uncompressedSize = static_cast<long>(info.uncompressed_size);
  ApplyExtendedTimes(extra, &described);

  cached_ = described;
  cachedIndex_ = index;
  cachedRefused_ = tooLong || !IsSafeEntryName(storedName) || IsUnixSymlink(info);
  cachedUnixMode_ = UnixMode(info);
  *entry = described;
  return kUnpackOk;
}

int ArchiveUnpacker::Extract(int index, void* target, std::size_t length, int kind) {
  if (!zip_) return kUnpackBadArgument;
  if (kind == kExtractToHandle || kind == kExtractToFile) return ExtractToFile(index, target, kind);
  if (kind == kExtractToMemory) return ExtractToMemory(index, target, length);
  return kUnpackBadArgument;
}

int ArchiveUnpacker::ExtractToFile(int index, void* target, int kind) {
  CloseOpenEntry();
  if (index < 0 || index >= EntryCount()) return kUnpackBadArgument;
  UnpackerEntry entry{};
  if (const int moved = MoveTo(index); moved != kUnpackOk) return moved;
  if (const int described = GetEntry(index, &entry); described != kUnpackOk) return described;
  if (cachedRefused_) return kUnpackRefusedEntry;

  const std::string name = kind == kExtractToFile && target ? static_cast<const char*>(target) : "";
  if (entry.attributes & kAttrDirectory) {
    if (kind == kExtractToFile) EnsureFolderPath(IsAbsolute(name) ? nullptr : baseDir_.c_str(), name);
    return kUnpackOk;
  }

  int fd = -1;
  std::string fullPath;
  if (kind == kExtractToFile) {
    std::size_t split = name.find_last_of("/\\");
    const std::string folder = split == std::string::npos ? "" : name.substr(0, split + 1);
    const std::string file = split == std::string::npos ? name : name.substr(split + 1);
    if (IsAbsolute(folder)) {
      fullPath = folder + file;
      EnsureFolderPath(nullptr, folder);
    } else {
      fullPath = baseDir_ + folder + file;
      EnsureFolderPath(baseDir_.c_str(), folder);
    }
    // Never write through a symbolic link planted at the target.
    fd = open(PathToNative(fullPath.c_str()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
              (entry.attributes & kAttrReadOnly) ? 0444 : 0644);
    if (fd < 0) return kUnpackNotFound;
  } else {
    fd = static_cast<int>(reinterpret_cast<std::intptr_t>(target));
  }

  int result = StreamEntry(fd);
  if (result == kUnpackOk && kind == kExtractToFile) {
    const timespec times[2] = {{static_cast<time_t>(UnixFromFileTime(entry.accessTime)), 0},
                               {static_cast<time_t>(UnixFromFileTime(entry.modificationTime)), 0}};
    futimens(fd, times);
  }
  if (kind == kExtractToFile) close(fd);
  return result;
}

// This zip reader cannot tell a wrong password from damaged data: both come
// back as a decompression error.
int ArchiveUnpacker::StreamEntry(int fd) {
  const int opened = hasPassword_ ? unzOpenCurrentFilePassword(zip_, password_.c_str()) : unzOpenCurrentFile(zip_);
  if (opened != UNZ_OK) return kUnpackDecompressError;
  if (buffer_.empty()) buffer_.resize(kTransferSize);
  int result = kUnpackOk;
  for (;;) {
    const int got = unzReadCurrentFile(zip_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (got < 0) {
      result = kUnpackDecompressError;
      break;
    }
    if (got == 0) {
      result = unzeof(zip_) ? kUnpackOk : kUnpackDecompressError;
      break;
    }
    for (int written = 0; written < got;) {
      const ssize_t n = write(fd, buffer_.data() + written, static_cast<std::size_t>(got - written));
      if (n <= 0) return unzCloseCurrentFile(zip_), kUnpackWriteError;
      written += static_cast<int>(n);
    }
  }
  // The reader checks the CRC when the whole entry was read.
  const int closed = unzCloseCurrentFile(zip_);
  if (result == kUnpackOk && closed != UNZ_OK) result = kUnpackDecompressError;
  return result;
}

int ArchiveUnpacker::ExtractToMemory(int index, void* target, std::size_t length) {
  if (openEntry_ != index) {
    CloseOpenEntry();
    if (index < 0 || index >= EntryCount()) return kUnpackBadArgument;
    if (const int moved = MoveTo(index); moved != kUnpackOk) return moved;
    const int opened = hasPassword_ ? unzOpenCurrentFilePassword(zip_, password_.c_str()) : unzOpenCurrentFile(zip_);
    if (opened != UNZ_OK) return kUnpackDecompressError;
    openEntry_ = index;
  }
  const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(length, 0x7FFFFFFF));
  const int got = unzReadCurrentFile(zip_, target, wanted);
  if (got <= 0) {
    const int closed = unzCloseCurrentFile(zip_);
    openEntry_ = -1;
    if (got == 0 && closed == UNZ_OK) return kUnpackOk;
    return kUnpackDecompressError;
  }
  if (unzeof(zip_)) {
    const int closed = unzCloseCurrentFile(zip_);
    openEntry_ = -1;
    return closed == UNZ_OK ? kUnpackOk : kUnpackDecompressError;
  }
  return kUnpackMoreData;
}

int ArchiveUnpacker::Close() {
  CloseOpenEntry();
  if (zip_) {
    unzClose(zip_);  // closes the input as well
    zip_ = nullptr;
    input_ = nullptr;
  }
  return kUnpackOk;
}
