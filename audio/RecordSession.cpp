#include "audio/RecordSession.h"

RecordSession& RecordSession::Instance() {
  static RecordSession session;
  return session;
}

std::int64_t RecordSession::PcmBytesPerSecond() const {
  const Mp3EncoderSettings& s = pipeline_.Options().settings;
  return static_cast<std::int64_t>(s.sampleRate) * s.channels * 2;
}

int RecordSession::Start(const RecordOptions& options) {
  Stop();
  Discard();
  if (!pipeline_.Begin(options)) return -3;
  const Mp3EncoderSettings& s = options.settings;
  recording_ = true;
  const int result = capture_.Start(s.sampleRate, s.channels, 16, [this](std::uint8_t* block, int bytes) {
    pipeline_.Process(block, bytes);
  });
  if (result != 0) {
    recording_ = false;
    pipeline_.Discard();
  }
  return result;
}

void RecordSession::Stop() {
  if (!recording_) return;
  capture_.Stop();
  recording_ = false;
  pipeline_.Finish();
  const std::int64_t perSecond = PcmBytesPerSecond();
  recordedSeconds_ = perSecond > 0 ? RecordedPcmBytes() / perSecond : 0;
}

void RecordSession::Discard() {
  pipeline_.Discard();
  recordedSeconds_ = 0;
}
