#include "audio/RecordLevelMeter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void RecordLevelMeter::Setup(int sampleRate, int channels) {
  channels_ = std::clamp(channels, 1, 2);
  samplesPerChannel_ = std::max(sampleRate / 50, 1);
  blockBytes_ = samplesPerChannel_ * channels_ * 2;
  fill_ = 0;
  block_.assign(static_cast<std::size_t>(blockBytes_), 0);
}

void RecordLevelMeter::Feed(const std::uint8_t* pcm, int bytes, const Report& report) {
  if (pcm == nullptr || blockBytes_ == 0) return;
  while (bytes > 0) {
    const int take = std::min(bytes, blockBytes_ - fill_);
    std::memcpy(block_.data() + fill_, pcm, static_cast<std::size_t>(take));
    fill_ += take;
    pcm += take;
    bytes -= take;
    if (fill_ == blockBytes_) {
      Complete(report);
      fill_ = 0;
    }
  }
}

void RecordLevelMeter::Complete(const Report& report) {
  std::int64_t sums[2] = {0, 0};
  const int count = samplesPerChannel_ * channels_;
  for (int i = 0; i < count; ++i) {
    std::int16_t sample;
    std::memcpy(&sample, block_.data() + 2 * i, sizeof sample);
    sums[i % channels_] += std::abs(static_cast<int>(sample));
  }
  const int first = static_cast<int>(sums[0] / samplesPerChannel_);
  const int second = channels_ == 2 ? static_cast<int>(sums[1] / samplesPerChannel_) : first;
  if (report) report(first, second);
}

LPARAM RecordLevelMeter::Pack(int first, int second) {
  const auto hold = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, kMaxLevel)); };
  return static_cast<LPARAM>((hold(first) << 16) | hold(second));
}

void RecordLevelMeter::Unpack(LPARAM packed, int* first, int* second) {
  const auto bits = static_cast<std::uint32_t>(packed);
  *first = static_cast<int>((bits >> 16) & 0xFFFF);
  *second = static_cast<int>(bits & 0xFFFF);
}
