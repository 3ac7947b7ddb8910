// What happens to each captured block of a recording, in this order: the noise filter, the
// scope ring, the level meter and the MP3 encoding. Runs on the capture's worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/RecordEncoder.h"
#include "audio/RecordLevelMeter.h"
#include "audio/RecordScopeRing.h"
#include "pcmconvert/vemopcmchange.h"

struct RecordOptions {
  Mp3EncoderPort encoder;
  Mp3EncoderSettings settings;
  bool noiseFilter = false;
  int lowCutHz = 300;  // the band from the low to the high cut-off passes the filter
  int highCutHz = 3200;
  // Each level pair the meter measures (capture worker thread); the caller tells its window.
  std::function<void(int first, int second)> onLevel;
};

class RecordPipeline {
 public:
  // Drops the last recording, sets the filter, meter and ring up and starts the encoder; false
  // when the encoder does not start.
  bool Begin(const RecordOptions& options);
  void Process(std::uint8_t* block, int bytes);
  // Encodes what the encoder still holds.
  void Finish();
  void Discard() { encoder_.Clear(); }

  // While paused, blocks reach the scope and the meter but are not recorded.
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_.load(); }
  // The recording's buffer could not grow; nothing more is recorded.
  bool OutOfMemory() const { return outOfMemory_.load(); }

  const RecordOptions& Options() const { return options_; }
  RecordScopeRing& ScopeRing() { return ring_; }
  RecordEncoder& Encoder() { return encoder_; }
  const RecordEncoder& Encoder() const { return encoder_; }

 private:
  RecordOptions options_;
  Cvemopcmchange filter_;
  RecordScopeRing ring_;
  RecordLevelMeter meter_;
  RecordEncoder encoder_;
  std::atomic<bool> paused_{false};
  std::atomic<bool> outOfMemory_{false};
};
