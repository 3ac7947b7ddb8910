// Where the clip pages' scans show their progress: the analysis pop-up that the main window opens
// when a scan reports its start and closes when it reports its end. Called on the scan's thread;
// the pop-up's controls take the changes on their own thread.
#pragma once

#include "clips/ScanProgressPort.h"

class CClipScanProgress : public ScanProgressPort {
 public:
  void Start(const char* sourcePath, std::int64_t total) override;
  void Advance(std::int64_t done) override;

 private:
  std::int64_t total_ = 0;
};
