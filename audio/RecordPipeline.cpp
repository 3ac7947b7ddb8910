#include "audio/RecordPipeline.h"

#include "audio/RecordCapture.h"

namespace {
constexpr double kFilterQuality = 0.5;
}  // namespace

bool RecordPipeline::Begin(const RecordOptions& options) {
  options_ = options;
  const Mp3EncoderSettings& s = options_.settings;
  paused_ = false;
  outOfMemory_ = false;
  if (options_.noiseFilter) {
    // A low-pass at the high cut-off and a high-pass at the low cut-off.
    filter_.set_low_filter(options_.highCutHz, kFilterQuality, s.sampleRate, s.channels);
    filter_.set_high_filter(options_.lowCutHz, kFilterQuality, s.sampleRate, s.channels);
  }
  meter_.Setup(s.sampleRate, s.channels);
  ring_.Reset(RecordCapture::CaptureBlockBytes(s.sampleRate, s.channels));
  return encoder_.Start(options_.encoder, s);
}

void RecordPipeline::Process(std::uint8_t* block, int bytes) {
  const int channels = options_.settings.channels;
  if (options_.noiseFilter) {
    filter_.low_filter_data(block, bytes, channels, 16);
    filter_.high_filter_data(block, bytes, channels, 16);
  }
  ring_.Put(block, bytes);
  meter_.Feed(block, bytes, [this](int first, int second) {
    if (options_.onLevel) options_.onLevel(first, second);
  });
  if (paused_ || outOfMemory_) return;
  if (!encoder_.EncodeRecordedBlock(block, bytes)) outOfMemory_ = true;
}

void RecordPipeline::Finish() {
  if (!encoder_.Finish()) outOfMemory_ = true;
}
