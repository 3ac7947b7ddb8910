// An MP3 file as a listener hears it: decoded with libmpg123 into 16-bit samples, and the
// amplitude of one frequency over a stretch of it.
#pragma once

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace apptest {

struct Decoded {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  double Seconds() const { return channels ? samples.size() / double(channels) / rate : 0; }
};

inline Decoded DecodeMp3(const std::string& path) {
  Decoded d;
  mpg123_init();
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(mh, &rate, &channels, &encoding);
    d.rate = static_cast<int>(rate);
    d.channels = channels;
    unsigned char buffer[16384];
    std::size_t got = 0;
    int rc = MPG123_OK;
    while ((rc = mpg123_read(mh, buffer, sizeof buffer, &got)) == MPG123_OK || got > 0) {
      const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
      d.samples.insert(d.samples.end(), s, s + got / 2);
      if (rc != MPG123_OK) break;
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return d;
}

// Amplitude of one frequency in one channel over [from, to) seconds.
inline double Level(const Decoded& d, int channel, double hz, double from, double to) {
  const auto first = static_cast<std::size_t>(from * d.rate);
  const auto last = std::min(static_cast<std::size_t>(to * d.rate), d.samples.size() / 2);
  double re = 0, im = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double x = d.samples[i * 2 + static_cast<std::size_t>(channel)];
    re += x * std::cos(2 * M_PI * hz * i / d.rate);
    im += x * std::sin(2 * M_PI * hz * i / d.rate);
  }
  return last > first ? 2 * std::hypot(re, im) / static_cast<double>(last - first) : 0;
}

}  // namespace apptest
