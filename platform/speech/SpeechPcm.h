// Turns the synthesiser's mono 16-bit samples into the voice's output format.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/MmSystem.h"

struct soxr;

class SpeechPcm {
 public:
  SpeechPcm(unsigned inputRate, const WAVEFORMATEX& format);
  ~SpeechPcm();
  SpeechPcm(const SpeechPcm&) = delete;
  SpeechPcm& operator=(const SpeechPcm&) = delete;

  // Converts samples; the bytes in the output format are appended to out.
  void Convert(const std::int16_t* samples, size_t count, std::vector<std::uint8_t>& out);
  // Appends what the rate converter still holds at the end of a text.
  void Flush(std::vector<std::uint8_t>& out);

 private:
  void Emit(const std::int16_t* samples, size_t count, std::vector<std::uint8_t>& out) const;

  WAVEFORMATEX format_;
  double ratio_;
  soxr* resampler_ = nullptr;
  std::vector<std::int16_t> scratch_;
};
