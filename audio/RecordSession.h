// The recording of the recording dialog: the capture feeding the record pipeline. One per
// process, since the recording outlives the dialog; the next recording replaces it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/RecordCapture.h"
#include "audio/RecordPipeline.h"

class RecordSession {
 public:
  static RecordSession& Instance();

  // Drops the last recording and starts a new one: 0, RecordCapture's -1 or -2, or -3 when the
  // encoder does not start.
  int Start(const RecordOptions& options);
  // Stops the capture, encodes what the encoder still holds and fixes the recorded seconds.
  void Stop();
  // Drops the recording.
  void Discard();

  bool Recording() const { return recording_.load(); }
  // For threads that run while the recording does.
  const std::atomic<bool>* RecordingFlag() const { return &recording_; }
  RecordPipeline& Pipeline() { return pipeline_; }
  std::int64_t RecordedPcmBytes() const { return pipeline_.Encoder().RecordedPcmBytes(); }
  // Seconds of PCM that the last recording encoded, fixed when it stopped.
  std::int64_t RecordedSeconds() const { return recordedSeconds_; }
  // PCM bytes per second of the recording's format.
  std::int64_t PcmBytesPerSecond() const;
  // The recording; read while no capture runs.
  const std::vector<std::uint8_t>& Mp3() const { return pipeline_.Encoder().Mp3(); }

 private:
  RecordCapture capture_;
  RecordPipeline pipeline_;
  std::atomic<bool> recording_{false};
  std::int64_t recordedSeconds_ = 0;
};
