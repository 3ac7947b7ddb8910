// The mix page's encoding: the mix through the output effects into the MP3 encoder library, in
// blocks of the encoder's size, and the finished MP3 into the file the main window named. The
// file is written under a temporary name and takes its own name only when it is complete, so a
// stopped or failed run leaves nothing under the output name.
#pragma once

#include "pages/MixRunPort.h"
#include "program/LibraryBinding.h"

class EncodeMp3Thread {
 public:
  static constexpr const char* kEndText = "音乐合成完成，请选择其他功能";

  // PN_MIX_RESULT details.
  static constexpr LPARAM kCannotOpen = 60;
  static constexpr LPARAM kEncodingFailed = 6;
  static constexpr LPARAM kStopped = 11;
  static constexpr LPARAM kWritten = 81;

  // The run on the calling thread: -1 no mix, -3 the mix's format differs from the encoder
  // settings, -4 a forced upgrade refused it; 0 when it ran or failed with a report.
  static int Run(MixRunPort& port, const QuorbelApi& encoder);
};
