#include "production/model/VoiceEncoderRun.h"

#include <algorithm>
#include <cstring>


VoiceEncoderRun::VoiceEncoderRun(const QuorbelApi& api, const Mp3EncoderSettings& settings)
    : api_(api), settings_(settings) {}

bool VoiceEncoderRun::Start() {
  const Mp3EncoderSettings& s = settings_;
  int result = -1;
  if (s.mode == 0 && api_.init_new != nullptr) {
    result = api_.init_new(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion);
  } else if (s.mode == 1 && api_.init_vbr != nullptr) {
    result = api_.init_vbr(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                           s.vbrQuality, s.vbrMinKbps, s.vbrMaxKbps);
  } else if (s.mode != 0 && s.mode != 1 && api_.init_abr != nullptr) {
    result = api_.init_abr(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                           s.abrKbps);
  }
  if (result < 0 || api_.code == nullptr || samplesPerCall_ < 1 || samplesPerCall_ > kMaxSamplesPerCall ||
      outputBytes_ < 1 || outputBytes_ > kMaxOutputBytes) {
    failed_ = true;
    return false;
  }
  input_.assign(static_cast<std::size_t>(samplesPerCall_) * 2, 0);
  out_.assign(static_cast<std::size_t>(outputBytes_), 0);
  return true;
}

void VoiceEncoderRun::Reserve(long bytes) {
  // A first guess only (the output grows as needed), from lengths that a file gives.
  if (bytes > 0) output_.reserve(static_cast<std::size_t>(std::min(bytes, kMaxReserve)));
}

void VoiceEncoderRun::Keep(int result) {
  // Only whole frames are kept: a piece that does not begin with the sync byte is dropped.
  if (result > 0 && result <= outputBytes_ && out_[0] == 0xFF)
    output_.insert(output_.end(), out_.begin(), out_.begin() + result);
}

bool VoiceEncoderRun::EncodeBlock(int samples) {
  if (samples <= 0) return true;
  const int result = api_.code(reinterpret_cast<short*>(input_.data()), samples, out_.data());
  if (result < 0) {
    failed_ = true;
    return false;
  }
  Keep(result);
  return true;
}

void VoiceEncoderRun::Feed(const std::uint8_t* source, long bytes) {
  if (failed_ || bytes <= 0) return;
  const long block = static_cast<long>(input_.size());
  long taken = 0;
  while (bytes - taken > block) {
    if (source != nullptr) {
      std::memcpy(input_.data(), source + taken, static_cast<std::size_t>(block));
    } else {
      std::fill(input_.begin(), input_.end(), 0);
    }
    taken += block;
    if (!EncodeBlock(samplesPerCall_)) return;
  }
  // The rest goes to the front of the input block.
  const long rest = bytes - taken;
  if (source != nullptr) {
    std::memcpy(input_.data(), source + taken, static_cast<std::size_t>(rest));
  } else {
    std::fill(input_.begin(), input_.begin() + rest, 0);
  }
  EncodeBlock(static_cast<int>(rest / 2));
}

void VoiceEncoderRun::EncodeSilence(long bytes) { Feed(nullptr, bytes); }

void VoiceEncoderRun::EncodePcm(const std::uint8_t* pcm, long bytes) { Feed(pcm, bytes); }

void VoiceEncoderRun::Drain() {
  if (failed_ || api_.end == nullptr) return;
  for (int i = 0; i < kMaxDrainCalls; ++i) {
    const int result = api_.end(out_.data());
    if (result < 0) failed_ = true;
    if (result <= 0) return;
    Keep(result);
  }
}
