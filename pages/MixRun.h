// One playback or encoding run over the mix: its start (flags, position range, controls, busy
// state), the loop that reads the mix block by block with pause, seek, cursor, status and the
// output effects, and its end. The two threads add their own sink and result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/MixRunPort.h"
#include "program/BusyState.h"

class MixRun {
 public:
  // Blocks between two status texts.
  static constexpr int kStatusEvery = 19;

  // outputPath: the file an encoding writes (named in its status texts); empty for playback.
  MixRun(MixRunPort& port, const TrackSnapshot& track, int blockBytes, std::string outputPath);

  // Flags, position range, controls disabled, PN_MIX_RUN 60, busy.
  void Begin();
  // Reads the mix until its end or until the run flag is cleared. Each block, after the output
  // effects, goes to consume: the first n bytes are the mix, the rest of the block is silence.
  // consume returns false to end the run at once. True when the mix was read to its end.
  bool ReadAll(const std::function<bool(std::uint8_t* block, int n)>& consume);
  // Busy state off, play caption, flags cleared.
  void Release();
  // PN_MIX_RUN 61, run flag off, controls enabled, the end text, position 0, PN_RUN_ENDED.
  void Close(const char* endText);

  int ReadPosition() const { return position_; }

 private:
  void FollowCursor();
  void ShowProgress(int block);

  MixRunPort& port_;
  MixRunFlags& flags_;
  TrackSnapshot track_;
  std::string outputPath_;
  std::vector<std::uint8_t> block_;
  int origin_ = 0;  // where the view's selection begins: the position slider counts from it
  int position_ = 0;
  int lastCursorBlock_ = -1;
  int lastStatusBlock_ = -1;
  std::optional<BusyJob> busy_;
};
