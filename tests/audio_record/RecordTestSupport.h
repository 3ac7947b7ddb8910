// The real encoder library, tones and levels for the recording tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "audio/RecordEncoder.h"
#include "tests/encoder/Mp3TestSupport.h"

namespace record_test {

// libquorbel.so from the program folder.
inline Mp3EncoderPort RealEncoder() {
  static QuorbelLibrary api;
  Mp3EncoderPort port;
  port.init_new = api.initNew;
  port.init_vbr = api.initVbr;
  port.init_abr = api.initAbr;
  port.code = api.code;
  port.end = api.end;
  return port;
}

// 22050 Hz mono at a constant 64 kbit/s (MPEG-2).
inline Mp3EncoderSettings Mono22k() {
  Mp3EncoderSettings s;
  s.mode = 0;
  s.sampleRate = 22050;
  s.channels = 1;
  s.mpegVersion = 1;
  s.cbrKbps = 64;
  return s;
}

inline std::vector<std::int16_t> Tone(int rate, double hz, double seconds, double amplitude) {
  std::vector<std::int16_t> samples(static_cast<size_t>(rate * seconds));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
  }
  return samples;
}

inline double Rms(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace record_test
