#include "platform/speech/SpeechPcm.h"

#include <soxr.h>

SpeechPcm::SpeechPcm(unsigned inputRate, const WAVEFORMATEX& format)
    : format_(format), ratio_(static_cast<double>(format.nSamplesPerSec) / inputRate) {
  if (format.nSamplesPerSec == inputRate) return;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  resampler_ = soxr_create(inputRate, format.nSamplesPerSec, 1, &error, &io, &quality, nullptr);
  if (error != nullptr) resampler_ = nullptr;
}

SpeechPcm::~SpeechPcm() {
  if (resampler_ != nullptr) soxr_delete(resampler_);
}

void SpeechPcm::Convert(const std::int16_t* samples, size_t count, std::vector<std::uint8_t>& out) {
  if (resampler_ == nullptr) {
    Emit(samples, count, out);
    return;
  }
  scratch_.resize(static_cast<size_t>(count * ratio_) + 64);
  while (count > 0) {
    size_t used = 0;
    size_t made = 0;
    if (soxr_process(resampler_, samples, count, &used, scratch_.data(), scratch_.size(), &made) != nullptr)
      return;
    Emit(scratch_.data(), made, out);
    if (used == 0 && made == 0) return;
    samples += used;
    count -= used;
  }
}

void SpeechPcm::Flush(std::vector<std::uint8_t>& out) {
  if (resampler_ == nullptr) return;
  scratch_.resize(4096);
  for (int guard = 0; guard < 64; ++guard) {
    size_t made = 0;
    if (soxr_process(resampler_, nullptr, 0, nullptr, scratch_.data(), scratch_.size(), &made) != nullptr)
      return;
    if (made == 0) return;
    Emit(scratch_.data(), made, out);
  }
}

void SpeechPcm::Emit(const std::int16_t* samples, size_t count, std::vector<std::uint8_t>& out) const {
  const bool eightBit = format_.wBitsPerSample == 8;
  for (size_t i = 0; i < count; ++i) {
    const std::int16_t s = samples[i];
    for (WORD c = 0; c < format_.nChannels; ++c) {
      if (eightBit) {
        out.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
      } else {
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      }
    }
  }
}
