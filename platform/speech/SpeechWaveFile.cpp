#include "platform/speech/SpeechWaveFile.h"

#include <cstdint>

#include "platform/base/RegularFile.h"

namespace {

// The RIFF sizes are 32-bit: stop short of what the header can describe.
constexpr std::uint64_t kMaxData = 0xFFFFFFFFull - 36;

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint64_t v) {
  Put16(p, static_cast<unsigned>(v & 0xFFFF));
  Put16(p + 2, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

}  // namespace

SpeechWaveFile::~SpeechWaveFile() {
  Close();
}

bool SpeechWaveFile::Open(const std::string& pathUtf8, const WAVEFORMATEX& format) {
  Close();
  file_ = FopenRegularFile(pathUtf8.c_str(), "wb");
  if (file_ == nullptr) return false;
  format_ = format;
  dataBytes_ = 0;
  ok_ = true;
  unsigned char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(header + 16, 16);
  Put16(header + 20, format.wFormatTag);
  Put16(header + 22, format.nChannels);
  Put32(header + 24, format.nSamplesPerSec);
  Put32(header + 28, format.nAvgBytesPerSec);
  Put16(header + 32, format.nBlockAlign);
  Put16(header + 34, format.wBitsPerSample);
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  Put32(header + 4, 36);
  ok_ = std::fwrite(header, 1, sizeof(header), file_) == sizeof(header);
  return ok_;
}

bool SpeechWaveFile::Append(const void* data, size_t bytes) {
  if (file_ == nullptr || !ok_) return false;
  if (bytes == 0) return true;
  if (dataBytes_ + bytes > kMaxData) {
    ok_ = false;
    return false;
  }
  ok_ = std::fwrite(data, 1, bytes, file_) == bytes;
  if (ok_) dataBytes_ += bytes;
  return ok_;
}

bool SpeechWaveFile::Close() {
  if (file_ == nullptr) return false;
  unsigned char size[4];
  bool ok = ok_;
  // An odd data size takes a pad byte, as RIFF chunks are word aligned.
  if (dataBytes_ % 2 == 1) ok = ok && std::fputc(0, file_) != EOF;
  Put32(size, 36 + dataBytes_ + dataBytes_ % 2);
  ok = ok && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
  Put32(size, dataBytes_);
  ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}
