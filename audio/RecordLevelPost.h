// The newest input level on its way from the capture thread to the window: a slow window takes
// one level message at a time and reads the newest level when it does, so level messages never
// pile up in its queue and the display never falls behind the sound.
#pragma once

#include <atomic>

#include "platform/base/Types.h"

class RecordLevelPost {
 public:
  // Capture thread: keeps the packed level; true when a message must be posted for it, false
  // while the one posted before is still waiting in the queue.
  bool Offer(LPARAM packed);
  // Window thread, on a level message: the newest level, or the message's own when no posted
  // message was waiting (one sent directly).
  LPARAM Take(LPARAM carried);

 private:
  std::atomic<LPARAM> latest_{0};
  std::atomic<bool> posted_{false};
};
