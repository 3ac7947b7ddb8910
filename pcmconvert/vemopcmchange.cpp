#include "pcmconvert/vemopcmchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pcmconvert/BiquadFilter.h"
#include "pcmconvert/PcmConverter.h"
#include "pcmconvert/PcmSampleCodec.h"

namespace {

// pcmcodec's 16-bit Read and Write, inline and without the general width's scaling: the same values.
inline float Read16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
}

inline void Write16(std::uint8_t* p, float value) {
  double v = static_cast<double>(value) * 32768.0;
  // Held first (a value that is not a number becomes 0, as the general path leaves it), then
  // rounded: adding 1.5 x 2^52 leaves no fraction bits, nearest and ties to even as nearbyint.
  v = v == v ? v : 0.0;
  v = v < -32768.0 ? -32768.0 : v;
  v = v > 32767.0 ? 32767.0 : v;
  const int n = static_cast<int>((v + 6755399441055744.0) - 6755399441055744.0);
  p[0] = static_cast<std::uint8_t>(n);
  p[1] = static_cast<std::uint8_t>(n >> 8);
}

int FilterData(BiquadFilter& filter, unsigned char* pcm, int bytes, int channels, int bits) {
  if (pcm == nullptr || bytes <= 0 || channels < 1 || channels > PcmConverter::kMaxChannels || bits != 16)
    return 0;
  if (!filter.Active()) return bytes;
  const int frames = bytes / (2 * channels);
  if (channels == 2) {
    // Both channels' chains in one step, so that they overlap.
    filter.RunStereo(pcm, frames, Read16, Write16);
    return bytes;
  }
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      std::uint8_t* p = pcm + (i * channels + c) * 2;
      Write16(p, filter.ProcessChecked(c, Read16(p)));
    }
  }
  return bytes;
}

}  // namespace

struct Cvemopcmchange::Impl {
  PcmConverter converter;
  BiquadFilter lowPass, highPass;
};

Cvemopcmchange::Cvemopcmchange() : m_impl(new Impl) {}

Cvemopcmchange::~Cvemopcmchange() {
  delete m_impl;
}

int Cvemopcmchange::pcm_init(double ratio, int /*mode*/, int srcChannels, int srcBits) {
  if (!m_impl->converter.Start(ratio, srcChannels, srcBits)) return -1;
  // Output of a 32768-byte block at the widest output (8 channels of 32 bits from 8-bit mono).
  return static_cast<int>(std::ceil(32768.0 * std::max(ratio, 1.0) * 32 / 6)) + 1024;
}

int Cvemopcmchange::pcm_setch(int channels) {
  return m_impl->converter.SetOutputChannels(channels) ? channels : -1;
}

int Cvemopcmchange::pcm_setbit(int bits) {
  return m_impl->converter.SetOutputBits(bits) ? bits : -1;
}

int Cvemopcmchange::pcm_change(unsigned char* in, int inBytes, unsigned char* out, int outCapacity,
                               bool /*saturate*/) {
  return m_impl->converter.Convert(in, inBytes, out, outCapacity);
}

int Cvemopcmchange::pcm_flush(unsigned char* out, int outCapacity) {
  return m_impl->converter.Flush(out, outCapacity);
}

int Cvemopcmchange::pcm_close() {
  m_impl->converter.Stop();
  return 0;
}

int Cvemopcmchange::pcm_getch(unsigned char* in, unsigned char* out, int bytes, int channels, int index,
                              int bits) {
  if (in == nullptr || out == nullptr || bytes <= 0 || channels < 1 ||
      channels > PcmConverter::kMaxChannels || index < 0 || index >= channels ||
      !pcmcodec::IsSupportedWidth(bits))
    return 0;
  const int sampleBytes = bits / 8;
  const int frames = bytes / (channels * sampleBytes);
  for (int i = 0; i < frames; ++i)
    std::memmove(out + i * sampleBytes, in + (i * channels + index) * sampleBytes,
                 static_cast<size_t>(sampleBytes));
  return frames * sampleBytes;
}

int Cvemopcmchange::set_low_filter(int cutoffHz, double q, int rate, int /*channels*/) {
  return m_impl->lowPass.Design(BiquadFilter::Kind::kLowPass, cutoffHz, q, rate) ? 0 : -1;
}

int Cvemopcmchange::set_high_filter(int cutoffHz, double q, int rate, int /*channels*/) {
  return m_impl->highPass.Design(BiquadFilter::Kind::kHighPass, cutoffHz, q, rate) ? 0 : -1;
}

int Cvemopcmchange::low_filter_data(unsigned char* pcm, int bytes, int channels, int bits) {
  return FilterData(m_impl->lowPass, pcm, bytes, channels, bits);
}

int Cvemopcmchange::high_filter_data(unsigned char* pcm, int bytes, int channels, int bits) {
  return FilterData(m_impl->highPass, pcm, bytes, channels, bits);
}
