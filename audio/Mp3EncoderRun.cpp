/*
 * Runs one encoder through the function pointers of the port. Start picks the init function by the
 * settings' mode, checks the announced sizes and sizes the scratch buffer out_. Encode and Drain
 * each have the encoder write into out_ and pass the result to Keep, which appends it to output_.
 * Any failure sets failed_; after that, Encode returns false without calling the encoder, and so
 * does Drain.
 */
#include "audio/Mp3EncoderRun.h"

#include <algorithm>
#include <new>

#include "platform/base/Trace.h"

bool Mp3EncoderRun::Start(const Mp3EncoderSettings& s, bool refusedFails) {
  failed_ = true;
  samplesPerCall_ = outputBytes_ = 0;
  // Mode 0 needs init_new, mode 1 needs init_vbr, and any other mode needs init_abr; without that
  // function the start counts as refused, with -1.
  const bool bound = s.mode == 0 ? port_.init_new != nullptr
                     : s.mode == 1 ? port_.init_vbr != nullptr
                                   : port_.init_abr != nullptr;
  const int started = bound ? StartMp3Encoder(port_, s, &samplesPerCall_, &outputBytes_) : -1;
  // A negative start result passes unless refusedFails is set, but the code function and both
  // sizes in [1, max] are needed in every case.
  if ((refusedFails && started < 0) || !port_.code || samplesPerCall_ < 1 || samplesPerCall_ > kMaxSamplesPerCall ||
      outputBytes_ < 1 || outputBytes_ > kMaxOutputBytes) {
    ORV_TRACE_ERROR("encoder", "the encoder announced %d values per call and %d output bytes",
                    samplesPerCall_, outputBytes_);
    // After a rejected start, SamplesPerCall reads 1 and BlockBytes reads 2, whatever the encoder
    // announced.
    samplesPerCall_ = 1;
    return false;
  }
  // Every later encoder call writes into out_, so its announced size bounds what Keep may copy.
  out_.assign(static_cast<std::size_t>(outputBytes_), 0);
  output_.clear();
  failed_ = false;
  return true;
}

// A failed reservation leaves the capacity as it was and is not a failure of the run.
void Mp3EncoderRun::Reserve(std::size_t bytes) {
  try {
    output_.reserve(bytes);
  } catch (const std::bad_alloc&) {
    // Only a first guess: the output grows as it comes.
  }
}

void Mp3EncoderRun::Keep(int result) {
  // Output that does not begin with the sync byte holds no whole frame.
  if (result <= 0 || out_[0] != 0xFF) return;
  // A result larger than out_ cannot be copied from it, so the run fails instead.
  if (result > outputBytes_) {
    failed_ = true;
    return;
  }
  try {
    output_.insert(output_.end(), out_.begin(), out_.begin() + result);
  } catch (const std::bad_alloc&) {
    ORV_TRACE_ERROR("encoder", "no memory for %zu more bytes of MP3", static_cast<std::size_t>(result));
    failed_ = true;
  }
}

bool Mp3EncoderRun::Encode(std::uint8_t* block, int samples) {
  if (failed_) return false;
  const int result = port_.code(reinterpret_cast<short*>(block), samples, out_.data());
  if (result < 0) {
    ORV_TRACE_ERROR("encoder", "the encoder failed a block of %d values", samples);
    failed_ = true;
  }
  Keep(result);
  return !failed_;
}

bool Mp3EncoderRun::Drain() {
  if (failed_ || !port_.end) return !failed_;
  // At most kMaxDrainCalls calls; the first zero result means the encoder holds nothing more.
  for (int i = 0; i < kMaxDrainCalls && !failed_; ++i) {
    const int result = port_.end(out_.data());
    if (result < 0) failed_ = true;
    if (result <= 0) break;
    Keep(result);
  }
  return !failed_;
}
