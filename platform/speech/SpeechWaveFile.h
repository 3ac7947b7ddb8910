// A PCM WAV file that speech is written into; the header gets its sizes on Close.
#pragma once

#include <cstdio>
#include <string>

#include "platform/media/MmSystem.h"

class PLATFORM_API SpeechWaveFile {
 public:
  SpeechWaveFile() = default;
  ~SpeechWaveFile();
  SpeechWaveFile(const SpeechWaveFile&) = delete;
  SpeechWaveFile& operator=(const SpeechWaveFile&) = delete;

  // Creates or truncates the file (UTF-8 path) and writes a header for the format.
  bool Open(const std::string& pathUtf8, const WAVEFORMATEX& format);
  // Appends PCM bytes; false once the file cannot take more.
  bool Append(const void* data, size_t bytes);
  // Writes the final sizes and closes; true when everything reached the file.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  const WAVEFORMATEX& Format() const { return format_; }

 private:
  std::FILE* file_ = nullptr;
  WAVEFORMATEX format_{};
  std::uint64_t dataBytes_ = 0;
  bool ok_ = true;
};
