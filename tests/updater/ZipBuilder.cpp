#include "ZipBuilder.h"

#include <minizip/zip.h>

namespace {

// The traditional zip encryption, written out here on its own so the reader is checked against an
// independent writer (the zip library's own encryption is not the standard one).
class Encryptor {
 public:
  explicit Encryptor(const std::string& password) {
    for (char c : password) Mix(static_cast<unsigned char>(c));
  }
  unsigned char Encrypt(unsigned char plain) {
    const uLong t = (k_[2] & 0xFFFF) | 2;
    const auto cipher = static_cast<unsigned char>(plain ^ ((t * (t ^ 1)) >> 8));
    Mix(plain);
    return cipher;
  }

 private:
  static uLong Crc(uLong value, unsigned char b) { return (crc32(value ^ 0xFFFFFFFFul, &b, 1) ^ 0xFFFFFFFFul); }
  void Mix(unsigned char c) {
    k_[0] = Crc(k_[0], c);
    k_[1] = ((k_[1] + (k_[0] & 0xFF)) * 134775813ul + 1) & 0xFFFFFFFFul;
    k_[2] = Crc(k_[2], static_cast<unsigned char>(k_[1] >> 24));
  }
  uLong k_[3] = {0x12345678ul, 0x23456789ul, 0x34567890ul};
};

// The stored bytes of an encrypted entry: header (its last byte the CRC's high byte), then the
// deflated data, all encrypted.
std::string EncryptedDeflate(const ZipItem& item, uLong crc) {
  std::string deflated(compressBound(static_cast<uLong>(item.data.size())) + 64, '\0');
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(item.data.data()));
  z.avail_in = static_cast<uInt>(item.data.size());
  z.next_out = reinterpret_cast<Bytef*>(deflated.data());
  z.avail_out = static_cast<uInt>(deflated.size());
  deflate(&z, Z_FINISH);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  std::string plain = "0123456789A";
  plain += static_cast<char>((crc >> 24) & 0xFF);
  plain += deflated;
  Encryptor encryptor(item.password);
  for (char& c : plain) c = static_cast<char>(encryptor.Encrypt(static_cast<unsigned char>(c)));
  return plain;
}

unsigned long DefaultAttributes(const ZipItem& item) {
  const bool folder = !item.name.empty() && (item.name.back() == '/' || item.name.back() == '\\');
  if (item.host == 3) return (folder ? 040755ul : 0100644ul) << 16;
  return folder ? 0x10ul : 0x20ul;
}

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipItem& item : items) {
    zip_fileinfo info{};
    info.dosDate = (static_cast<uLong>(item.dosDate) << 16) | item.dosTime;
    info.external_fa = item.externalAttributes ? item.externalAttributes : DefaultAttributes(item);
    const void* extra = item.localExtra.empty() ? nullptr : item.localExtra.data();
    const bool encrypted = !item.password.empty();
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size()));
    const std::string stored = encrypted ? EncryptedDeflate(item, crc) : item.data;
    ok = ok && zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, extra,
                                       static_cast<uInt>(item.localExtra.size()), nullptr, 0, nullptr,
                                       Z_DEFLATED, Z_DEFAULT_COMPRESSION, encrypted ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, item.host << 8, encrypted ? 1 : 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) == ZIP_OK;
    ok = ok && (encrypted ? zipCloseFileInZipRaw(zip, static_cast<uLong>(item.data.size()), crc)
                          : zipCloseFileInZip(zip)) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}
