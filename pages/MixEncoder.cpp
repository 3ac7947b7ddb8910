/*
 * Wraps the loaded MP3 encoder's entry points. Start picks the init call by mode and checks the
 * block and output sizes the encoder announces, Encode feeds one block at a time, and Drain
 * flushes the tail. Each of them keeps whole-frame output in one growing buffer. A shared failed_
 * flag is set by Start until it succeeds and by any failed call, and it makes every later Encode
 * and Drain refuse, so a run must call Start first.
 */
#include "pages/MixEncoder.h"

#include <algorithm>
#include <new>

#include "platform/base/Trace.h"

bool MixEncoder::Start(const Mp3EncoderSettings& s) {
  failed_ = true;
  samplesPerCall_ = outputBytes_ = 0;
  if (s.mode == 0 && api_.init_new) {
    api_.init_new(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion);
  } else if (s.mode == 1 && api_.init_vbr) {
    api_.init_vbr(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                  s.vbrQuality, s.vbrMinKbps, s.vbrMaxKbps);
  } else if (s.mode != 0 && s.mode != 1 && api_.init_abr) {
    api_.init_abr(&samplesPerCall_, &outputBytes_, s.sampleRate, s.cbrKbps, s.channels, s.mpegVersion,
                  s.abrKbps);
  }
  // The start's own result is not used: an encoder that refused the settings fails its calls.
  if (!api_.code || samplesPerCall_ < 1 || samplesPerCall_ > kMaxSamplesPerCall || outputBytes_ < 1 ||
      outputBytes_ > kMaxOutputBytes) {
    ORV_TRACE_ERROR("mix encoder", "the encoder announced %d values per call and %d output bytes",
                    samplesPerCall_, outputBytes_);
    samplesPerCall_ = 1;
    return false;
  }
  out_.assign(static_cast<std::size_t>(outputBytes_), 0);
  output_.clear();
  failed_ = false;
  return true;
}

void MixEncoder::Reserve(std::size_t bytes) {
  try {
    output_.reserve(bytes);
  } catch (const std::bad_alloc&) {
    // Only a first guess: the output grows as it comes.
  }
}

void MixEncoder::Keep(int result) {
  // Output that does not begin with the sync byte holds no whole frame.
  if (result <= 0 || out_[0] != 0xFF) return;
  // A count larger than the out_ buffer the encoder announced cannot be copied from it, so the run
  // fails instead.
  if (result > outputBytes_) {
    failed_ = true;
    return;
  }
  try {
    output_.insert(output_.end(), out_.begin(), out_.begin() + result);
  } catch (const std::bad_alloc&) {
    ORV_TRACE_ERROR("mix encoder", "no memory for %zu more bytes of MP3", static_cast<std::size_t>(result));
    failed_ = true;
  }
}

bool MixEncoder::Encode(std::uint8_t* block, int samples) {
  if (failed_) return false;
  const int result = api_.code(reinterpret_cast<short*>(block), samples, out_.data());
  if (result < 0) {
    ORV_TRACE_ERROR("mix encoder", "the encoder failed a block of %d values", samples);
    failed_ = true;
  }
  Keep(result);
  return !failed_;
}

bool MixEncoder::Drain() {
  // With no end call there is nothing to flush, and the result only tells whether the run has
  // failed so far.
  if (failed_ || !api_.end) return !failed_;
  // Each end call may return one more piece. A zero or negative result ends the flush, and
  // kMaxDrainCalls bounds an encoder that keeps returning output.
  for (int i = 0; i < kMaxDrainCalls && !failed_; ++i) {
    const int result = api_.end(out_.data());
    if (result < 0) failed_ = true;
    if (result <= 0) break;
    Keep(result);
  }
  return !failed_;
}
