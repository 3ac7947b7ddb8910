/*
 * Passes a scan's progress to the hooks held in its ClipScanState, skipping each one that is
 * absent. The calls run in the order Begin, BeginLoop, Read for each read, EndLoop, End.
 */
#include "clips/ClipScanReport.h"

#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

constexpr int kReadsPerStep = 11;

void Tell(const ClipScanState& state, ClipScanStage stage) {
  if (state.onStage) state.onStage(stage);
}

}  // namespace

FILE* OpenScanSource(const ClipScanState& state) {
  FILE* source = PlatformFopen(state.sourcePath.c_str(), "rb");
  if (source == nullptr) ORV_TRACE_WARN("clips", "%s cannot be opened for its scan", state.sourcePath.c_str());
  return source;
}

void ClipScanReport::Begin() {
  Tell(state_, ClipScanStage::kStarted);
}

void ClipScanReport::BeginLoop() {
  if (state_.progress != nullptr) state_.progress->Start(state_.sourcePath.c_str(), state_.progressTotal);
  if (state_.busy != nullptr) *state_.busy = 1;
}

void ClipScanReport::Read(std::int64_t bytes) {
  done_ += bytes;
  // Every call adds to the running total, but the bar moves only on the 11th, 22nd and each later
  // 11th read.
  if (++reads_ % kReadsPerStep == 0 && state_.progress != nullptr) state_.progress->Advance(done_);
}

void ClipScanReport::EndLoop() {
  if (state_.busy != nullptr) *state_.busy = 0;
}

void ClipScanReport::End() {
  Tell(state_, ClipScanStage::kEnded);
}
