#include "audio/RecordEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kFirstReserve = std::size_t{1} << 20;
constexpr int kMaxDrainCalls = 64;

}  // namespace

int StartMp3Encoder(const Mp3EncoderPort& port, const Mp3EncoderSettings& s, int* samplesPerCall,
                    int* outputBytesPerCall) {
  switch (s.mode) {
    case 0:
      return port.init_new(samplesPerCall, outputBytesPerCall, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion);
    case 1:
      return port.init_vbr(samplesPerCall, outputBytesPerCall, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                           s.vbrQuality, s.vbrMinKbps, s.vbrMaxKbps);
    default:
      return port.init_abr(samplesPerCall, outputBytesPerCall, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                           s.abrKbps);
  }
}

RecordEncoder::RecordEncoder() {
  // The recording grows as it fills instead of taking its whole capacity at the start.
  grow_ = [this](std::vector<std::uint8_t>& mp3, std::size_t bytes) {
    const std::size_t limit = static_cast<std::size_t>(capacity_);
    const std::size_t next = std::min(limit, std::max({bytes, mp3.capacity() * 2, kFirstReserve}));
    try {
      mp3.reserve(std::max(next, bytes));
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  };
}

bool RecordEncoder::Start(const Mp3EncoderPort& port, const Mp3EncoderSettings& settings) {
  Clear();
  if (!port.Complete()) return false;
  port_ = port;
  int samples = 0;
  int outputBytes = 0;
  StartMp3Encoder(port_, settings, &samples, &outputBytes);
  if (samples < 1 || outputBytes < 1) return false;
  samplesPerCall_ = samples;
  blockBytes_ = 2 * samples;
  input_.assign(static_cast<std::size_t>(samples), 0);
  output_.assign(static_cast<std::size_t>(outputBytes), 0);
  capacity_ = std::max(settings.cbrKbps, 0) * kCapacityPerKbps;
  started_ = true;
  return true;
}

void RecordEncoder::Clear() {
  started_ = false;
  full_ = false;
  mp3_.clear();
  mp3_.shrink_to_fit();
  recordedPcm_ = 0;
}

bool RecordEncoder::Append(int produced) {
  if (produced <= 0 || output_[0] != 0xFF || full_) return true;
  const std::size_t size = mp3_.size();
  if (static_cast<std::int64_t>(size) + produced >= capacity_) {
    // A later, smaller frame must not follow a dropped one: the recording ends here.
    full_ = true;
    return true;
  }
  const std::size_t needed = size + static_cast<std::size_t>(produced);
  if (mp3_.capacity() < needed && !grow_(mp3_, needed)) return false;
  mp3_.insert(mp3_.end(), output_.begin(), output_.begin() + produced);
  return true;
}

bool RecordEncoder::EncodeRecordedBlock(const std::uint8_t* block, int bytes) {
  if (!started_ || full_ || block == nullptr || bytes <= 0) return true;
  for (int offset = 0; offset < bytes && !full_; offset += blockBytes_) {
    const int piece = std::min(blockBytes_, bytes - offset);
    std::memcpy(input_.data(), block + offset, static_cast<std::size_t>(piece));
    const int produced = port_.code(input_.data(), piece / 2, output_.data());
    // An encoder that holds samples back for its next frame gives 0: the block goes on.
    if (produced < 0) break;
    if (!Append(produced)) return false;
  }
  if (!full_) recordedPcm_.fetch_add(bytes, std::memory_order_relaxed);
  return true;
}

bool RecordEncoder::Finish() {
  if (!started_) return true;
  started_ = false;
  for (int call = 0; call < kMaxDrainCalls; ++call) {
    const int produced = port_.end(output_.data());
    if (produced <= 0) break;
    if (!Append(produced)) return false;
  }
  return true;
}
