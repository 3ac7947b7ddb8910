// The traditional zip encryption, read on its own: the zip reader's own decryption takes the CRC
// table of zlib with the wrong element size and so reads no archive that other archivers made.
// The last byte of an entry's 12-byte encryption header, once decrypted, repeats a byte the
// archiver knew, so a wrong password shows before any data is inflated (one wrong password in 256
// still passes and then fails the CRC).
#pragma once

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

constexpr int kZipEncryptionHeaderSize = 12;

class ZipKeys {
 public:
  explicit ZipKeys(const char* password);
  std::uint8_t Decrypt(std::uint8_t c);

 private:
  void Update(std::uint8_t c);

  const z_crc_t* table_;
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// True when the password decrypts the header's last byte to check.
bool ZipPasswordMatches(const char* password, const std::uint8_t (&header)[kZipEncryptionHeaderSize],
                        std::uint8_t check);

// Reads the current entry of a zip reader opened raw, past its encryption header: decrypts,
// inflates (or copies a stored entry) and checks the CRC at the end.
class ZipDecryptingReader {
 public:
  // stored: the entry's stored bytes after the encryption header.
  ZipDecryptingReader(unzFile zip, const ZipKeys& keys, int method, std::uint32_t crc, std::uint64_t stored);
  ~ZipDecryptingReader();
  ZipDecryptingReader(const ZipDecryptingReader&) = delete;
  ZipDecryptingReader& operator=(const ZipDecryptingReader&) = delete;

  // Bytes read (> 0), 0 at the end of a whole entry, -1 for damaged data or a wrong CRC.
  int Read(void* out, unsigned size);
  bool AtEnd() const { return done_; }

 private:
  int ReadRaw(std::uint8_t* out, unsigned size);

  unzFile zip_;
  ZipKeys keys_;
  bool stored_;
  std::uint32_t expectedCrc_;
  std::uint32_t crc_ = 0;
  std::uint64_t remaining_;
  z_stream stream_{};
  bool inflating_ = false;
  bool rawEnd_ = false;
  bool done_ = false;
  std::vector<std::uint8_t> in_;
};
