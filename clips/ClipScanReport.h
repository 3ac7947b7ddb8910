// How a scan thread tells its caller and the progress dialog where it stands.
#pragma once

#include <cstdint>
#include <cstdio>

#include "clips/ClipScanState.h"

// The clip's source file, or null (told on the trace channel) when it cannot be opened.
FILE* OpenScanSource(const ClipScanState& state);

// The scan's reports: Begin tells the start and shows the range and path, Read counts the bytes
// read and moves the bar after every 11th read, and End tells the end. The busy flag is 1 from
// BeginLoop to EndLoop.
class ClipScanReport {
 public:
  explicit ClipScanReport(ClipScanState& state) : state_(state) {}
  void Begin();
  void BeginLoop();
  void Read(std::int64_t bytes);
  void EndLoop();
  void End();

 private:
  ClipScanState& state_;
  std::int64_t done_ = 0;
  int reads_ = 0;
};
