#include "pcmconvert/PcmConverter.h"

#include <soxr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "pcmconvert/PcmSampleCodec.h"

static_assert(std::endian::native == std::endian::little, "16-bit samples are taken and given as stored");

namespace {

bool IsChannelCount(int channels) {
  return channels >= 1 && channels <= PcmConverter::kMaxChannels;
}

// One frame of source channels onto the output channels: the mean for mono, else channel c takes
// source channel c modulo the source's count.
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

// The same on 16-bit samples, to fewer channels. The mean is rounded to the nearest step, ties to
// even, which is what the float path's sum of exact quotients gives once written back to 16 bits.
void MapDown(const std::int16_t* in, int inCh, std::int16_t* out, int outCh) {
  if (outCh == 1) {
    int sum = 0;
    for (int c = 0; c < inCh; ++c) sum += in[c];
    out[0] = static_cast<std::int16_t>(std::lrint(static_cast<float>(sum) / static_cast<float>(inCh)));
  } else {
    std::copy(in, in + outCh, out);
  }
}

}  // namespace

PcmConverter::~PcmConverter() {
  Stop();
}

bool PcmConverter::Start(double ratio, int srcChannels, int srcBits, Path path) {
  Stop();
  if (!std::isfinite(ratio) || ratio <= 0 || ratio > 64 || !IsChannelCount(srcChannels) ||
      !pcmcodec::IsSupportedWidth(srcBits))
    return false;
  running_ = true;
  path_ = path;
  ratio_ = ratio;
  srcChannels_ = outChannels_ = srcChannels;
  srcBits_ = srcBits;
  outBits_ = 16;
  return true;
}

bool PcmConverter::SetOutputChannels(int channels) {
  if (!IsChannelCount(channels) || started_) return false;
  outChannels_ = channels;
  return true;
}

bool PcmConverter::SetOutputBits(int bits) {
  if (!pcmcodec::IsSupportedWidth(bits) || started_) return false;
  outBits_ = bits;
  return true;
}

void PcmConverter::Stop() {
  if (soxr_ != nullptr) soxr_delete(soxr_);
  soxr_ = nullptr;
  running_ = started_ = direct_ = drained_ = false;
  partial_.clear();
  pending_.clear();
  pendingAt_ = 0;
}

// The first block fixes the path and makes the rate converter when the rate changes.
bool PcmConverter::Begin() {
  if (!running_) return false;
  if (!started_) {
    started_ = true;
    direct_ = path_ == Path::kAuto && srcBits_ == 16 && outBits_ == 16;
    rateChannels_ = direct_ ? std::min(srcChannels_, outChannels_) : outChannels_;
  }
  if (ratio_ == 1.0 || soxr_ != nullptr) return true;
  const soxr_datatype_t type = direct_ ? SOXR_INT16_I : SOXR_FLOAT32_I;
  soxr_io_spec_t io = soxr_io_spec(type, type);
  io.flags |= SOXR_NO_DITHER;
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  soxr_error_t error = nullptr;
  soxr_ = soxr_create(1.0, ratio_, static_cast<unsigned>(rateChannels_), &error, &io, &quality, nullptr);
  return error == nullptr && soxr_ != nullptr;
}

int PcmConverter::Convert(const std::uint8_t* in, int inBytes, std::uint8_t* out, int capacity) {
  if (out == nullptr || !Begin()) return -1;
  if (in != nullptr && inBytes > 0) partial_.insert(partial_.end(), in, in + inBytes);
  const std::size_t frameBytes = static_cast<std::size_t>(srcChannels_ * srcBits_ / 8);
  const std::size_t frames = partial_.size() / frameBytes;
  if (frames > 0) {
    if (direct_)
      ConvertDirect(partial_.data(), frames);
    else
      ConvertGeneral(partial_.data(), frames);
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
  }
  return Deliver(out, capacity);
}

int PcmConverter::Flush(std::uint8_t* out, int capacity) {
  if (out == nullptr || !Begin()) return -1;
  if (soxr_ != nullptr && !drained_) {
    drained_ = true;
    if (direct_)
      Resample<std::int16_t>(nullptr, 0, shortsOut_);
    else
      Resample<float>(nullptr, 0, floatsOut_);
  }
  return Deliver(out, capacity);
}

void PcmConverter::ConvertGeneral(const std::uint8_t* frames, std::size_t count) {
  const int sampleBytes = srcBits_ / 8;
  floats_.resize(count * static_cast<std::size_t>(outChannels_));
  float frame[kMaxChannels];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = frames + i * static_cast<std::size_t>(srcChannels_ * sampleBytes);
    for (int c = 0; c < srcChannels_; ++c) frame[c] = pcmcodec::Read(p + c * sampleBytes, srcBits_);
    MapChannels(frame, srcChannels_, &floats_[i * static_cast<std::size_t>(outChannels_)], outChannels_);
  }
  if (soxr_ != nullptr)
    Resample(floats_.data(), count, floatsOut_);
  else
    Emit(floats_.data(), count);
}

void PcmConverter::ConvertDirect(const std::uint8_t* frames, std::size_t count) {
  shorts_.resize(count * static_cast<std::size_t>(srcChannels_));
  std::memcpy(shorts_.data(), frames, shorts_.size() * sizeof(std::int16_t));
  // Fewer output channels are mapped before the rate converter, more after it.
  if (rateChannels_ < srcChannels_) {
    std::int16_t frame[kMaxChannels];
    for (std::size_t i = 0; i < count; ++i) {
      std::copy_n(&shorts_[i * static_cast<std::size_t>(srcChannels_)], srcChannels_, frame);
      MapDown(frame, srcChannels_, &shorts_[i * static_cast<std::size_t>(rateChannels_)], rateChannels_);
    }
  }
  if (soxr_ != nullptr)
    Resample(shorts_.data(), count, shortsOut_);
  else
    Emit(shorts_.data(), count);
}

template <typename Sample>
void PcmConverter::Resample(const Sample* in, std::size_t frames, std::vector<Sample>& room) {
  const std::size_t channels = static_cast<std::size_t>(rateChannels_);
  const std::size_t capacity =
      static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * ratio_)) + 1024;
  room.resize(capacity * channels);
  for (;;) {
    std::size_t used = 0, made = 0;
    soxr_process(soxr_, in, frames, &used, room.data(), capacity, &made);
    Emit(room.data(), made);
    if (in != nullptr) in += used * channels;
    frames -= used;
    if (made < capacity && frames == 0) break;
  }
}

void PcmConverter::Emit(const float* samples, std::size_t frames) {
  const std::size_t values = frames * static_cast<std::size_t>(outChannels_);
  const std::size_t bytes = static_cast<std::size_t>(outBits_ / 8);
  const std::size_t at = pending_.size();
  if (values == 0) return;
  pending_.resize(at + values * bytes);
  std::uint8_t* dest = pending_.data() + at;
  for (std::size_t i = 0; i < values; ++i) pcmcodec::Write(dest + i * bytes, outBits_, samples[i]);
}

void PcmConverter::Emit(const std::int16_t* samples, std::size_t frames) {
  const std::size_t at = pending_.size();
  const std::size_t outValues = frames * static_cast<std::size_t>(outChannels_);
  if (outValues == 0) return;
  pending_.resize(at + outValues * sizeof(std::int16_t));
  std::uint8_t* dest = pending_.data() + at;
  if (outChannels_ == rateChannels_) {
    std::memcpy(dest, samples, outValues * sizeof(std::int16_t));
    return;
  }
  // More output channels than the converter ran on: each takes its source channel modulo their count.
  const std::size_t from = static_cast<std::size_t>(rateChannels_);
  const std::size_t to = static_cast<std::size_t>(outChannels_);
  if (from == 1 && to == 2) {
    // Mono made stereo, the common case: each value twice.
    for (std::size_t i = 0; i < frames; ++i) {
      const std::uint32_t v = static_cast<std::uint16_t>(samples[i]);
      const std::uint32_t pair = v | (v << 16);
      std::memcpy(dest + i * 2 * sizeof(std::int16_t), &pair, sizeof(pair));
    }
    return;
  }
  std::size_t source[kMaxChannels];
  for (std::size_t c = 0; c < to; ++c) source[c] = c % from;
  for (std::size_t i = 0; i < frames; ++i)
    for (std::size_t c = 0; c < to; ++c)
      std::memcpy(dest + (i * to + c) * sizeof(std::int16_t), samples + i * from + source[c], sizeof(std::int16_t));
}

int PcmConverter::Deliver(std::uint8_t* out, int capacity) {
  const std::size_t frameBytes = static_cast<std::size_t>(outChannels_ * outBits_ / 8);
  const std::size_t room = static_cast<std::size_t>(std::max(capacity, 0)) / frameBytes * frameBytes;
  const std::size_t n = std::min(pending_.size() - pendingAt_, room);
  if (n == 0) return 0;
  std::memcpy(out, pending_.data() + pendingAt_, n);
  pendingAt_ += n;
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
  } else if (pendingAt_ > pending_.size() / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_));
    pendingAt_ = 0;
  }
  return static_cast<int>(n);
}
