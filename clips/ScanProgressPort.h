// Where a clip scan shows its progress: the analysis dialog's bar and path label, which the main
// window opens on PN_ANALYSE_PROGRESS 10 and closes on 11. Called from the scan's own thread.
#pragma once

#include <cstdint>

class ScanProgressPort {
 public:
  virtual ~ScanProgressPort() = default;
  // The bar's range becomes 0 .. total and the label shows the source path.
  virtual void Start(const char* sourcePath, std::int64_t total) = 0;
  // Bytes read so far.
  virtual void Advance(std::int64_t done) = 0;
};
