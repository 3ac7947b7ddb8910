#include "pcmconvert/Cvemopcmchange.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pcmconvert/BiquadFilter.h"
#include "pcmconvert/PcmSampleCodec.h"

namespace {

constexpr int kMaxChannels = 8;

bool IsChannelCount(int channels) {
  return channels >= 1 && channels <= kMaxChannels;
}

// Maps one frame of source channels onto the output channels.
void MapChannels(const float* in, int inCh, float* out, int outCh) {
  if (inCh == outCh) {
    std::copy(in, in + inCh, out);
  } else if (outCh == 1) {
    float sum = 0;
    for (int c = 0; c < inCh; ++c) sum += in[c];
    out[0] = sum / static_cast<float>(inCh);
  } else {
    for (int c = 0; c < outCh; ++c) out[c] = in[c % inCh];
  }
}

int FilterData(BiquadFilter& filter, unsigned char* pcm, int bytes, int channels, int bits) {
  if (pcm == nullptr || bytes <= 0 || !IsChannelCount(channels) || bits != 16) return 0;
  if (!filter.Active()) return bytes;
  const int frames = bytes / (2 * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      std::uint8_t* p = pcm + (i * channels + c) * 2;
      pcmcodec::Write(p, 16, filter.Process(c, pcmcodec::Read(p, 16)));
    }
  }
  return bytes;
}

}  // namespace

struct Cvemopcmchange::Impl {
  bool running = false;
  double ratio = 1;
  int srcChannels = 2, srcBits = 16;
  int outChannels = 2, outBits = 16;
  soxr_t soxr = nullptr;
  bool drained = false;
  std::vector<std::uint8_t> partial;  // bytes short of a whole input frame
  std::vector<float> mapped;          // input frames in output channels
  std::vector<float> resampled;
  std::vector<float> pending;  // converted samples waiting for room in the caller's buffer
  BiquadFilter lowPass, highPass;

  bool Resamples() const { return ratio != 1.0; }

  void CloseRun() {
    if (soxr != nullptr) soxr_delete(soxr);
    soxr = nullptr;
    running = false;
    drained = false;
    partial.clear();
    pending.clear();
  }

  bool EnsureResampler() {
    if (!Resamples() || soxr != nullptr) return true;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr = soxr_create(1.0, ratio, static_cast<unsigned>(outChannels), &error, &io, &quality, nullptr);
    return error == nullptr && soxr != nullptr;
  }

  void Resample(const float* in, size_t frames) {
    const size_t room = static_cast<size_t>(std::ceil(static_cast<double>(frames) * ratio)) + 1024;
    for (;;) {
      resampled.resize(room * static_cast<size_t>(outChannels));
      size_t used = 0, made = 0;
      soxr_process(soxr, in, frames, &used, resampled.data(), room, &made);
      pending.insert(
          pending.end(), resampled.begin(),
          resampled.begin() + static_cast<std::ptrdiff_t>(made * static_cast<size_t>(outChannels)));
      in = in == nullptr ? nullptr : in + used * static_cast<size_t>(outChannels);
      frames -= used;
      if (made < room && frames == 0) break;
    }
  }

  int Deliver(unsigned char* out, int capacity) {
    const int frameBytes = outChannels * outBits / 8;
    const size_t frames = std::min(pending.size() / static_cast<size_t>(outChannels),
                                   static_cast<size_t>(std::max(capacity, 0) / frameBytes));
    const size_t values = frames * static_cast<size_t>(outChannels);
    for (size_t i = 0; i < values; ++i)
      pcmcodec::Write(out + i * static_cast<size_t>(outBits / 8), outBits, pending[i]);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(values));
    return static_cast<int>(frames) * frameBytes;
  }
};

Cvemopcmchange::Cvemopcmchange() : m_impl(new Impl) {}

Cvemopcmchange::~Cvemopcmchange() {
  m_impl->CloseRun();
  delete m_impl;
}

int Cvemopcmchange::pcm_init(double ratio, int /*mode*/, int srcChannels, int srcBits) {
  Impl& d = *m_impl;
  d.CloseRun();
  if (!std::isfinite(ratio) || ratio <= 0 || ratio > 64 || !IsChannelCount(srcChannels) ||
      !pcmcodec::IsSupportedWidth(srcBits))
    return -1;
  d.running = true;
  d.ratio = ratio;
  d.srcChannels = d.outChannels = srcChannels;
  d.srcBits = srcBits;
  d.outBits = 16;
  // Output of a 32768-byte block at the widest output (8 channels of 32 bits from 8-bit mono).
  return static_cast<int>(std::ceil(32768.0 * std::max(ratio, 1.0) * 32 / 6)) + 1024;
}

int Cvemopcmchange::pcm_setch(int channels) {
  if (!IsChannelCount(channels) || m_impl->soxr != nullptr) return -1;
  m_impl->outChannels = channels;
  return channels;
}

int Cvemopcmchange::pcm_setbit(int bits) {
  if (!pcmcodec::IsSupportedWidth(bits)) return -1;
  m_impl->outBits = bits;
  return bits;
}

int Cvemopcmchange::pcm_change(unsigned char* in, int inBytes, unsigned char* out, int outCapacity,
                               bool /*saturate*/) {
  Impl& d = *m_impl;
  if (!d.running || out == nullptr || !d.EnsureResampler()) return -1;
  if (in != nullptr && inBytes > 0) d.partial.insert(d.partial.end(), in, in + inBytes);
  const int sampleBytes = d.srcBits / 8;
  const int frameBytes = d.srcChannels * sampleBytes;
  const size_t frames = d.partial.size() / static_cast<size_t>(frameBytes);
  if (frames > 0) {
    d.mapped.resize(frames * static_cast<size_t>(d.outChannels));
    float frame[kMaxChannels];
    for (size_t i = 0; i < frames; ++i) {
      const std::uint8_t* p = d.partial.data() + i * static_cast<size_t>(frameBytes);
      for (int c = 0; c < d.srcChannels; ++c) frame[c] = pcmcodec::Read(p + c * sampleBytes, d.srcBits);
      MapChannels(frame, d.srcChannels, &d.mapped[i * static_cast<size_t>(d.outChannels)], d.outChannels);
    }
    d.partial.erase(d.partial.begin(), d.partial.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
    if (d.Resamples())
      d.Resample(d.mapped.data(), frames);
    else
      d.pending.insert(d.pending.end(), d.mapped.begin(), d.mapped.end());
  }
  return d.Deliver(out, outCapacity);
}

int Cvemopcmchange::pcm_flush(unsigned char* out, int outCapacity) {
  Impl& d = *m_impl;
  if (!d.running || out == nullptr || !d.EnsureResampler()) return -1;
  if (d.soxr != nullptr && !d.drained) {
    d.drained = true;
    d.Resample(nullptr, 0);
  }
  return d.Deliver(out, outCapacity);
}

int Cvemopcmchange::pcm_close() {
  m_impl->CloseRun();
  return 0;
}

int Cvemopcmchange::pcm_getch(unsigned char* in, unsigned char* out, int bytes, int channels, int index,
                              int bits) {
  if (in == nullptr || out == nullptr || bytes <= 0 || !IsChannelCount(channels) || index < 0 ||
      index >= channels || !pcmcodec::IsSupportedWidth(bits))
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
