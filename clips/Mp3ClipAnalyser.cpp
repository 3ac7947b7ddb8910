/*
 * Turns an MP3 clip's chunks into peak index blocks and cached PCM. The splitter cuts each chunk
 * into frames for OnFrame: the own decoder decodes each frame at once, while for the decoder kit a
 * chunk's frames are gathered and FeedKit decodes them after the splitter is done. AddBlock
 * measures each decoded piece, appends its entry to the scan state's index and appends its PCM to
 * the cache. Chunks go through AnalyseMp3Frames in file order, then Finish is called once; the
 * own-decoder lock lasts from the constructor to the destructor.
 */
#include "clips/Mp3ClipAnalyser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "audio/MpaDecoder.h"
#include "platform/base/Trace.h"

namespace {

// Slot 11 and the scan batch are process-wide: MP3 scans with the own decoder take turns.
std::mutex g_ownDecoderScan;

std::int16_t Level(std::int64_t sum, std::int64_t frames) {
  // The mean goes through uint16, so a mean of 32768 (every sample -32768) is kept as the bit
  // pattern 0x8000. For example, a sum of 300 over 3 frames gives 100.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(frames > 0 ? sum / frames : 0));
}

}  // namespace

Mp3ClipAnalyser::Mp3ClipAnalyser(ClipScanState& state, PcmCacheFile& cache)
    : state_(state), cache_(cache), pcm_(kPcmBytes) {
  splitter_.Start(state.refHeader, state.vbrKind);
  if (UsesKit()) {
    if (Mp3SscCreate(&kit_, 0, 0, 0, 1) != MP3SSC_OK) {
      ORV_TRACE_ERROR("clips", "no decoder kit stream for the scan");
      // Without a kit stream, FeedKit and Finish do nothing, so the scan makes no blocks.
      kit_ = nullptr;
    }
    collected_.reserve(Mp3ScanSplitter::kCarryBytes);
  } else {
    // Released only in the destructor; a std::mutex must be unlocked by the thread that locked it,
    // so the analyser stays on one thread.
    g_ownDecoderScan.lock();
    MpaDecReset(kOwnDecoderSlot);
  }
}

Mp3ClipAnalyser::~Mp3ClipAnalyser() {
  if (UsesKit()) {
    if (kit_ != nullptr) Mp3SscDestroy(kit_);
  } else {
    MpaDecFree(kOwnDecoderSlot);
    g_ownDecoderScan.unlock();
  }
}

void Mp3ClipAnalyser::AnalyseMp3Frames(const std::uint8_t* data, int length, std::int64_t filePosition) {
  // Emptied for each chunk so that collectedAt_, set by the first frame OnFrame takes, is the file
  // position of collected_[0].
  collected_.clear();
  splitter_.Feed(data, length, filePosition,
                 [this](const std::uint8_t* f, int n, std::int64_t at) { OnFrame(f, n, at); });
  FeedKit();
}

void Mp3ClipAnalyser::Finish() {
  collected_.clear();
  splitter_.Finish([this](const std::uint8_t* f, int n, std::int64_t at) { OnFrame(f, n, at); });
  FeedKit();
  if (!UsesKit() || kit_ == nullptr) return;
  // PCM the kit still holds after the last feed.
  for (int produced = 1; produced > 0;) {
    Mp3SscDecode(kit_, pcm_.data(), kPcmBytes, &produced);
    if (produced > 0) AddBlock(collectedAt_ + static_cast<std::int64_t>(collected_.size()), produced);
  }
}

void Mp3ClipAnalyser::OnFrame(const std::uint8_t* frame, int length, std::int64_t position) {
  if (UsesKit()) {
    // The work of one chunk is at most the splitter's carry, so its frames always fit.
    if (collected_.empty()) collectedAt_ = position;
    collected_.insert(collected_.end(), frame, frame + length);
    return;
  }
  if (!decoderOpen_) {
    decoderOpen_ = true;
    // A failed open is only traced; the frames are still handed to the decoder.
    if (MpaDecOpen(kOwnDecoderSlot, frame) != 0) ORV_TRACE_WARN("clips", "the scan's first frame opens no decoder");
  }
  // Each frame is decoded alone, so every frame makes its own block and none waits in a batch.
  MpaFrameBatchEntry& entry = g_scanFrameBatch.entries[0];
  // A frame longer than a batch entry holds is cut to the entry's size.
  const int kept = std::min(length, kMpaBatchFrameBytes);
  std::memcpy(entry.data, frame, static_cast<std::size_t>(kept));
  entry.length = kept;
  const int produced = MpaDecDecodeFrames(kOwnDecoderSlot, &g_scanFrameBatch, 1, pcm_.data(), kPcmBytes);
  if (produced > 0) AddBlock(position, produced);
}

void Mp3ClipAnalyser::FeedKit() {
  if (!UsesKit() || kit_ == nullptr) return;
  const int total = static_cast<int>(collected_.size());
  for (int fed = 0; fed < total;) {
    int consumed = 0;
    // Each round feeds what is left and takes one decode, so a round makes at most one block,
    // placed at the file position of the first byte fed in it. A round that consumes nothing ends
    // the feed.
    Mp3SscFeed(kit_, collected_.data() + fed, total - fed, &consumed);
    int produced = 0;
    Mp3SscDecode(kit_, pcm_.data(), kPcmBytes, &produced);
    if (produced > 0) AddBlock(collectedAt_ + fed, produced);
    if (consumed <= 0) break;
    fed += consumed;
  }
}

void Mp3ClipAnalyser::AddBlock(std::int64_t sourceOffset, int produced) {
  // Past the capacity neither the index nor the cache grows, so the cache holds exactly the PCM
  // the entries point into.
  if (state_.index.Count() >= state_.capacity) return;
  const int channels = state_.channels == 1 ? 1 : 2;
  // Converts bytes to sample frames: 4608 stereo bytes are 4608 / 2 / 2 = 1152 frames. Any channel
  // count other than 1 is read as two.
  const std::int64_t frames = produced / 2 / channels;
  std::int64_t sum[2] = {0, 0};
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* s = pcm_.data() + (i * channels + c) * 2;
      sum[c] += std::abs(static_cast<std::int16_t>(s[0] | (s[1] << 8)));
    }
  }
  // The PCM offset is pcmTotal_, the number of cache bytes written before this block.
  state_.index.Append(static_cast<std::int32_t>(sourceOffset), static_cast<std::int32_t>(pcmTotal_),
                      Level(sum[0], frames), channels > 1 ? Level(sum[1], frames) : 0);
  cache_.Append(pcm_.data(), static_cast<std::size_t>(produced));
  pcmTotal_ += produced;
}
