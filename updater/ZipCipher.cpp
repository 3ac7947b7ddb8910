#include "updater/ZipCipher.h"

#include <algorithm>

namespace {

constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;
constexpr unsigned kRawBufferSize = 0x4000;

}  // namespace

ZipKeys::ZipKeys(const char* password) : table_(get_crc_table()) {
  for (const char* p = password ? password : ""; *p; ++p) Update(static_cast<std::uint8_t>(*p));
}

std::uint8_t ZipKeys::Decrypt(std::uint8_t c) {
  const std::uint32_t temp = (keys_[2] & 0xFFFF) | 2;
  const auto plain = static_cast<std::uint8_t>(c ^ static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8));
  Update(plain);
  return plain;
}

void ZipKeys::Update(std::uint8_t c) {
  const auto crc = [this](std::uint32_t value, std::uint8_t b) {
    return static_cast<std::uint32_t>(table_[(value ^ b) & 0xFF]) ^ (value >> 8);
  };
  keys_[0] = crc(keys_[0], c);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = crc(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

bool ZipPasswordMatches(const char* password, const std::uint8_t (&header)[kZipEncryptionHeaderSize],
                        std::uint8_t check) {
  ZipKeys keys(password);
  std::uint8_t last = 0;
  for (std::uint8_t c : header) last = keys.Decrypt(c);
  return last == check;
}

ZipDecryptingReader::ZipDecryptingReader(unzFile zip, const ZipKeys& keys, int method, std::uint32_t crc,
                                         std::uint64_t stored)
    : zip_(zip), keys_(keys), stored_(method == kMethodStored), expectedCrc_(crc), remaining_(stored) {
  if (method == kMethodDeflated) inflating_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  if (!stored_ && !inflating_) done_ = true;  // a method this reader does not know: nothing to read
  in_.resize(kRawBufferSize);
}

ZipDecryptingReader::~ZipDecryptingReader() {
  if (inflating_) inflateEnd(&stream_);
}

int ZipDecryptingReader::ReadRaw(std::uint8_t* out, unsigned size) {
  const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(size, remaining_));
  const int got = wanted ? unzReadCurrentFile(zip_, out, wanted) : 0;
  if (got < 0 || (got == 0 && wanted)) return -1;  // the archive ends before the entry does
  remaining_ -= static_cast<unsigned>(got);
  rawEnd_ = remaining_ == 0;
  for (int i = 0; i < got; ++i) out[i] = keys_.Decrypt(out[i]);
  return got;
}

int ZipDecryptingReader::Read(void* out, unsigned size) {
  if (done_) return stored_ || inflating_ ? 0 : -1;
  auto* bytes = static_cast<std::uint8_t*>(out);
  unsigned produced = 0;
  if (stored_) {
    const int got = ReadRaw(bytes, size);
    if (got < 0) return -1;
    produced = static_cast<unsigned>(got);
    done_ = rawEnd_;
  } else {
    stream_.next_out = bytes;
    stream_.avail_out = size;
    while (stream_.avail_out > 0 && !done_) {
      if (stream_.avail_in == 0 && !rawEnd_) {
        const int got = ReadRaw(in_.data(), static_cast<unsigned>(in_.size()));
        if (got < 0) return -1;
        stream_.next_in = in_.data();
        stream_.avail_in = static_cast<unsigned>(got);
      }
      const int status = inflate(&stream_, Z_SYNC_FLUSH);
      if (status == Z_STREAM_END) done_ = true;
      else if (status == Z_BUF_ERROR && rawEnd_ && stream_.avail_in == 0) return -1;  // cut short
      else if (status != Z_OK && status != Z_BUF_ERROR) return -1;
    }
    produced = size - stream_.avail_out;
  }
  crc_ = static_cast<std::uint32_t>(crc32(crc_, bytes, produced));
  if (done_ && crc_ != expectedCrc_) return -1;
  return static_cast<int>(produced);
}
