/*
 * Wraps one encoder run so callers can hand it PCM or silence of any length: Feed cuts the bytes
 * into blocks of the size the started run announces, and fills them with zeros for silence.
 */
#include "production/model/VoiceEncoderRun.h"

#include <algorithm>
#include <cstring>

VoiceEncoderRun::VoiceEncoderRun(const QuorbelApi& api, const Mp3EncoderSettings& settings)
    : run_(api.EncoderPort()), settings_(settings) {}

bool VoiceEncoderRun::Start() {
  if (!run_.Start(settings_, true)) return false;
  // Feed cuts its input into blocks of this size, so Start must succeed before any Encode call.
  input_.assign(static_cast<std::size_t>(run_.BlockBytes()), 0);
  return true;
}

void VoiceEncoderRun::Reserve(long bytes) {
  // A first guess only (the output grows as needed), from lengths that a file gives.
  if (bytes > 0) run_.Reserve(static_cast<std::size_t>(std::min(bytes, kMaxReserve)));
}

void VoiceEncoderRun::Feed(const std::uint8_t* source, long bytes) {
  if (run_.Failed() || bytes <= 0) return;
  const long block = static_cast<long>(input_.size());
  long taken = 0;
  // The test is strictly greater, so an exact multiple leaves its last full block to the tail.
  // With 4608-byte blocks, 9216 bytes give one call in the loop and one of count 2304 after it.
  while (bytes - taken > block) {
    if (source != nullptr) {
      std::memcpy(input_.data(), source + taken, static_cast<std::size_t>(block));
    } else {
      std::fill(input_.begin(), input_.end(), 0);
    }
    taken += block;
    if (!run_.Encode(input_.data(), run_.SamplesPerCall())) return;
  }
  // The rest goes to the front of the input block.
  const long rest = bytes - taken;
  if (source != nullptr) {
    std::memcpy(input_.data(), source + taken, static_cast<std::size_t>(rest));
  } else {
    std::fill(input_.begin(), input_.begin() + rest, 0);
  }
  if (rest / 2 > 0) run_.Encode(input_.data(), static_cast<int>(rest / 2));
}

void VoiceEncoderRun::EncodeSilence(long bytes) { Feed(nullptr, bytes); }

void VoiceEncoderRun::EncodePcm(const std::uint8_t* pcm, long bytes) { Feed(pcm, bytes); }
