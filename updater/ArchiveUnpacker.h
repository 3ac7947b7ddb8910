// Reads a zip archive through the minizip reader and extracts its entries to
// files, file descriptors or memory.
#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "updater/UnpackerInput.h"
#include "updater/moves/FileIdentity.h"
#include "updater/ZipCipher.h"
#include "updater/UnpackerTypes.h"

class Sha256;

class ArchiveUnpacker {
 public:
  explicit ArchiveUnpacker(const char* password);
  ~ArchiveUnpacker();
  ArchiveUnpacker(const ArchiveUnpacker&) = delete;
  ArchiveUnpacker& operator=(const ArchiveUnpacker&) = delete;

  int Open(const void* source, std::size_t size, int kind);
  void SetBaseDir(const char* folder);
  int GetEntry(int index, UnpackerEntry* entry);
  int Extract(int index, void* target, std::size_t length, int kind);
  int Close();

  const std::string& BaseDir() const { return baseDir_; }
  // True when the stored name or type of the entry last described could
  // place a file outside the base folder.
  bool CachedEntryRefused() const { return cachedRefused_; }
  // Permission bits stored by a Unix archiver for that entry, or 0.
  unsigned CachedUnixMode() const { return cachedUnixMode_; }
  // The system's error number of the create or write that made the last extraction to a file fail
  // (ENOSPC when the disk filled), or 0.
  int SystemError() const { return systemError_; }
  // The SHA-256 of the bytes the last extraction to a file wrote, and what the file showed once they
  // were written (empty and zero when it failed): the installer knows its unpacked files by them
  // without reading them back.
  const std::string& WrittenDigest() const { return writtenDigest_; }
  const FileStat& WrittenFile() const { return writtenFile_; }
  // Reads of the archive that went to the system so far.
  std::size_t SystemReads() const { return input_ ? input_->systemReads : 0; }

 private:
  int EntryCount() const;
  int MoveTo(int index);
  void CloseOpenEntry();
  int ExtractToFile(int index, void* target, int kind);
  int ExtractToMemory(int index, void* target, std::size_t length);
  int StreamEntry(int fd, Sha256* digest);
  int OpenCurrentEntry();
  int ReadCurrent(void* buffer, unsigned size);
  bool CurrentAtEnd() const;
  int CloseCurrent();
  int CreateAbsolute(const std::string& name, const UnpackerEntry& entry, int* fd);
  int CreateBelowBase(const std::string& name, const UnpackerEntry& entry, int* fd);

  unzFile zip_ = nullptr;
  UnpackerInput* input_ = nullptr;
  bool empty_ = false;  // an archive with no entries, which the zip reader does not open
  std::unique_ptr<ZipDecryptingReader> decrypting_;  // the open entry, when it is encrypted
  int openEntry_ = -1;
  std::uint64_t openSize_ = 0;  // the open entry's unpacked size, as its header states
  int currentEntry_ = -1;
  UnpackerEntry cached_{};
  int cachedIndex_ = -1;
  bool cachedRefused_ = false;
  unsigned cachedUnixMode_ = 0;
  std::string password_;
  bool hasPassword_ = false;
  std::vector<char> buffer_;
  std::string baseDir_;
  int systemError_ = 0;
  std::string writtenDigest_;
  FileStat writtenFile_;
};

// Creates base (when given) and then every folder of the relative path under it.
void EnsureFolderPath(const char* base, const std::string& path);
