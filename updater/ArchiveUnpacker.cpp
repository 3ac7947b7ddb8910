#include "updater/ArchiveUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/base/Trace.h"
#include "updater/EntryName.h"
#include "updater/moves/FolderSteps.h"
#include "updater/moves/Sha256.h"
#include "updater/ZipCipher.h"
#include "updater/ZipTimes.h"

namespace {

constexpr std::size_t kTransferSize = 0x4000;
constexpr unsigned long kUtf8NameFlag = 0x800;
constexpr unsigned long kEncryptedFlag = 0x1;
constexpr unsigned long kDataDescriptorFlag = 0x8;
constexpr const char* kTraceArea = "unpacker";

// An end record with no entries and nothing before it: the whole of an archive with no
// entries, which the zip reader does not take (it looks for the record after offset 0 only).
bool IsEmptyArchive(UnpackerInput* input) {
  static const unsigned char kEndRecord[] = {'P', 'K', 5, 6};
  constexpr std::size_t kEndRecordSize = 22;
  if (!input->seekable || UnpackerInputSeek(input, 0, 2) != 0) return false;
  const std::int64_t size = UnpackerInputTell(input);
  unsigned char record[kEndRecordSize] = {};
  const bool read = UnpackerInputSeek(input, 0, 0) == 0 &&
                    UnpackerInputRead(input, record, 1, kEndRecordSize) == kEndRecordSize;
  UnpackerInputSeek(input, 0, 0);
  if (!read || std::memcmp(record, kEndRecord, sizeof kEndRecord) != 0) return false;
  for (std::size_t i = 4; i < 20; ++i) {
    if (record[i] != 0) return false;  // disks, entry counts, directory size and offset
  }
  const std::int64_t commentSize = record[20] | (record[21] << 8);
  return size == static_cast<std::int64_t>(kEndRecordSize) + commentSize;
}

std::string SourceName(const void* source, int kind) {
  if (kind == kInputFileName && source) return static_cast<const char*>(source);
  return kind == kInputMemory ? "(memory)" : "(file handle)";
}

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
  if (zip_ || empty_ || openEntry_ != -1) return kUnpackAlreadyOpen;
  baseDir_ = WithTrailingSeparator(CurrentFolder());
  if (kind == kInputFileHandle &&
      lseek(static_cast<int>(reinterpret_cast<std::intptr_t>(source)), 0, SEEK_CUR) < 0) {
    return kUnpackCannotSeek;
  }
  int result = kUnpackOk;
  UnpackerInput* input = UnpackerInputOpen(source, size, kind, &result);
  if (!input) {
    ORV_TRACE_WARN(kTraceArea, "%s cannot be opened (0x%X)", SourceName(source, kind).c_str(), result);
    return result;
  }
  if (IsEmptyArchive(input)) {
    input_ = input;
    empty_ = true;
    return kUnpackOk;
  }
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
  if (!zip_) {
    ORV_TRACE_WARN(kTraceArea, "%s is not a readable zip archive", SourceName(source, kind).c_str());
    return kUnpackNotFound;
  }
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
  CloseCurrent();
  openEntry_ = -1;
}

int ArchiveUnpacker::GetEntry(int index, UnpackerEntry* entry) {
  if ((!zip_ && !empty_) || index < -1 || index >= EntryCount()) return kUnpackBadArgument;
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
  // The reader ends the name with a zero only when it fits, so the last byte stays zero.
  char stored[MAX_PATH + 1] = {};
  if (unzGetCurrentFileInfo64(zip_, &info, stored, sizeof stored - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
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
  if (cachedRefused_) {
    ORV_TRACE_WARN(kTraceArea, "entry %d \"%s\" is refused: %s", index,
                   tooLong ? std::string(stored, std::strlen(stored)).c_str() : storedName.c_str(),
                   tooLong ? "its name is too long" : "its name or type could leave the base folder");
  }
  *entry = described;
  return kUnpackOk;
}

int ArchiveUnpacker::Extract(int index, void* target, std::size_t length, int kind) {
  if (!zip_ && !empty_) return kUnpackBadArgument;
  if (kind == kExtractToHandle || kind == kExtractToFile) return ExtractToFile(index, target, kind);
  if (kind == kExtractToMemory) return ExtractToMemory(index, target, length);
  return kUnpackBadArgument;
}

int ArchiveUnpacker::ExtractToFile(int index, void* target, int kind) {
  CloseOpenEntry();
  systemError_ = 0;
  writtenDigest_.clear();
  writtenFile_ = {};
  if (index < 0 || index >= EntryCount()) return kUnpackBadArgument;
  UnpackerEntry entry{};
  if (const int moved = MoveTo(index); moved != kUnpackOk) return moved;
  if (const int described = GetEntry(index, &entry); described != kUnpackOk) return described;
  if (cachedRefused_) return kUnpackRefusedEntry;

  const std::string name = kind == kExtractToFile && target ? static_cast<const char*>(target) : "";
  const bool folderEntry = (entry.attributes & kAttrDirectory) != 0;
  if (folderEntry && kind != kExtractToFile) return kUnpackOk;
  int fd = -1;
  if (kind == kExtractToFile) {
    const int made = IsAbsolute(name) ? CreateAbsolute(name, entry, &fd) : CreateBelowBase(name, entry, &fd);
    if (made != kUnpackOk) {
      ORV_TRACE_WARN(kTraceArea, "entry %d cannot be written as \"%s\" (0x%X)", index, name.c_str(), made);
      return made;
    }
    if (folderEntry) return kUnpackOk;
  } else {
    fd = static_cast<int>(reinterpret_cast<std::intptr_t>(target));
  }

  Sha256 digest;
  int result = StreamEntry(fd, kind == kExtractToFile ? &digest : nullptr);
  if (result == kUnpackOk && kind == kExtractToFile) {
    const timespec times[2] = {{static_cast<time_t>(UnixFromFileTime(entry.accessTime)), 0},
                               {static_cast<time_t>(UnixFromFileTime(entry.modificationTime)), 0}};
    futimens(fd, times);
    if (StatOpen(fd, &writtenFile_)) writtenDigest_ = digest.HexDigest();
  }
  if (kind == kExtractToFile) close(fd);
  if (result != kUnpackOk) ORV_TRACE_WARN(kTraceArea, "entry %d \"%s\" failed (0x%X)", index, entry.name, result);
  return result;
}

// An absolute target is the caller's own choice of place.
int ArchiveUnpacker::CreateAbsolute(const std::string& name, const UnpackerEntry& entry, int* fd) {
  if (entry.attributes & kAttrDirectory) {
    EnsureFolderPath(nullptr, name);
    return kUnpackOk;
  }
  const std::size_t split = name.find_last_of("/\\");
  EnsureFolderPath(nullptr, name.substr(0, split + 1));
  *fd = open(PathToNative(name.c_str()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
             (entry.attributes & kAttrReadOnly) ? 0444 : 0644);
  if (*fd < 0) systemError_ = errno;
  return *fd < 0 ? kUnpackNotFound : kUnpackOk;
}

// A relative target is made one step at a time below the base folder: no step may be a link or a
// parent folder, whatever bytes of the name hid it from the name checks.
int ArchiveUnpacker::CreateBelowBase(const std::string& name, const UnpackerEntry& entry, int* fd) {
  std::vector<std::string> steps;
  if (!SplitSteps(PathToNative(name.c_str()), &steps)) return kUnpackRefusedEntry;
  const bool folderEntry = (entry.attributes & kAttrDirectory) != 0;
  if (steps.empty() && !folderEntry) return kUnpackNotFound;
  EnsureFolderPath(baseDir_.c_str(), "");
  const int base = open(PathToNative(baseDir_.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return kUnpackNotFound;
  std::string file;
  if (!folderEntry) {
    file = steps.back();
    steps.pop_back();
  }
  int folder = -1;
  const StepResult opened = OpenFolderSteps(base, steps, &folder);
  if (opened != StepResult::kOk) systemError_ = errno;
  close(base);
  if (opened != StepResult::kOk) return opened == StepResult::kRefused ? kUnpackRefusedEntry : kUnpackNotFound;
  if (folderEntry) {
    close(folder);
    return kUnpackOk;
  }
  const StepResult created = CreateFileAt(folder, file, (entry.attributes & kAttrReadOnly) ? 0444 : 0644, fd);
  if (created != StepResult::kOk) systemError_ = errno;
  close(folder);
  if (created != StepResult::kOk) return created == StepResult::kRefused ? kUnpackRefusedEntry : kUnpackNotFound;
  return kUnpackOk;
}

// The zip reader decrypts without looking at the check byte, so a wrong password would show only
// as damaged data: the check is made here on the raw header first.
int ArchiveUnpacker::OpenCurrentEntry() {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return kUnpackCorruptEntry;
  openSize_ = info.uncompressed_size;
  if (!(info.flag & kEncryptedFlag)) {
    return unzOpenCurrentFile(zip_) == UNZ_OK ? kUnpackOk : kUnpackDecompressError;
  }
  if (!hasPassword_) return kUnpackBadPassword;
  std::uint8_t header[kZipEncryptionHeaderSize] = {};
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(zip_, &method, &level, 1) != UNZ_OK) return kUnpackDecompressError;
  if (unzReadCurrentFile(zip_, header, sizeof header) != static_cast<int>(sizeof header)) {
    unzCloseCurrentFile(zip_);
    return kUnpackDecompressError;
  }
  // With a data descriptor the archiver knew only the time, not the CRC, when it wrote the header.
  const auto check = static_cast<std::uint8_t>((info.flag & kDataDescriptorFlag) ? (info.dosDate >> 8) & 0xFF
                                                                                  : (info.crc >> 24) & 0xFF);
  ZipKeys keys(password_.c_str());
  std::uint8_t last = 0;
  for (std::uint8_t c : header) last = keys.Decrypt(c);
  if (last != check) {
    unzCloseCurrentFile(zip_);
    return kUnpackBadPassword;
  }
  decrypting_ = std::make_unique<ZipDecryptingReader>(zip_, keys, method, static_cast<std::uint32_t>(info.crc),
                                                      info.compressed_size - kZipEncryptionHeaderSize);
  return kUnpackOk;
}

int ArchiveUnpacker::ReadCurrent(void* buffer, unsigned size) {
  return decrypting_ ? decrypting_->Read(buffer, size) : unzReadCurrentFile(zip_, buffer, size);
}

bool ArchiveUnpacker::CurrentAtEnd() const { return decrypting_ ? decrypting_->AtEnd() : unzeof(zip_) != 0; }

// The reader checks the CRC when the whole entry was read (the decrypting reader has already).
int ArchiveUnpacker::CloseCurrent() {
  decrypting_.reset();
  return unzCloseCurrentFile(zip_);
}

int ArchiveUnpacker::StreamEntry(int fd, Sha256* digest) {
  if (const int opened = OpenCurrentEntry(); opened != kUnpackOk) return opened;
  if (buffer_.empty()) buffer_.resize(kTransferSize);
  int result = kUnpackOk;
  // An entry never writes more than its header states, which the installer has checked against
  // the disk before anything was written.
  std::uint64_t total = 0;
  for (;;) {
    const int got = ReadCurrent(buffer_.data(), static_cast<unsigned>(buffer_.size()));
    if (got < 0 || (total += static_cast<std::uint64_t>(std::max(got, 0))) > openSize_) {
      result = kUnpackDecompressError;
      break;
    }
    if (got == 0) {
      result = CurrentAtEnd() ? kUnpackOk : kUnpackDecompressError;
      break;
    }
    for (int written = 0; written < got;) {
      const ssize_t n = write(fd, buffer_.data() + written, static_cast<std::size_t>(got - written));
      if (n <= 0) {
        systemError_ = n < 0 ? errno : ENOSPC;  // a file that takes no byte more: the disk is full
        CloseCurrent();
        return kUnpackWriteError;
      }
      written += static_cast<int>(n);
    }
    if (digest) digest->Add(buffer_.data(), static_cast<std::size_t>(got));
  }
  const int closed = CloseCurrent();
  if (result == kUnpackOk && closed != UNZ_OK) result = kUnpackDecompressError;
  return result;
}

int ArchiveUnpacker::ExtractToMemory(int index, void* target, std::size_t length) {
  if (openEntry_ != index) {
    CloseOpenEntry();
    if (index < 0 || index >= EntryCount()) return kUnpackBadArgument;
    if (const int moved = MoveTo(index); moved != kUnpackOk) return moved;
    if (const int opened = OpenCurrentEntry(); opened != kUnpackOk) {
      ORV_TRACE_WARN(kTraceArea, "entry %d cannot be read (0x%X)", index, opened);
      return opened;
    }
    openEntry_ = index;
  }
  const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(length, 0x7FFFFFFF));
  const int got = ReadCurrent(target, wanted);
  if (got <= 0) {
    const int closed = CloseCurrent();
    openEntry_ = -1;
    if (got == 0 && closed == UNZ_OK) return kUnpackOk;
    return kUnpackDecompressError;
  }
  if (CurrentAtEnd()) {
    const int closed = CloseCurrent();
    openEntry_ = -1;
    return closed == UNZ_OK ? kUnpackOk : kUnpackDecompressError;
  }
  return kUnpackMoreData;
}

int ArchiveUnpacker::Close() {
  CloseOpenEntry();
  if (zip_) {
    unzClose(zip_);  // closes the input as well
  } else if (input_) {
    UnpackerInputClose(input_);
  }
  zip_ = nullptr;
  input_ = nullptr;
  empty_ = false;
  return kUnpackOk;
}
