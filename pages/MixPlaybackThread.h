// The mix page's playback: the mix from its first byte through the output effects into the
// page's block player, in reads of 8192 bytes, with the cursor, position, pause, seek and stop of
// the page.
#pragma once

#include "pages/MixRunPort.h"

class MixPlaybackThread {
 public:
  static constexpr int kReadBytes = 8192;
  static constexpr const char* kEndText = "合成音乐播放完成，请选择其他功能";

  // The run on the calling thread: -1 when there is no playable mix, else 0 (also when the wave
  // output does not open).
  static int Run(MixRunPort& port);
};
