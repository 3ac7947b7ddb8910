// Holds SIGTERM, SIGINT and SIGHUP while it lives: what a logout, a shutdown or Ctrl+C sends is
// noted instead of ending the process, and sent again when the hold ends, so that the process ends
// after the update's moves rather than in their middle. A handler, not a mask, so that whichever
// thread the system picks holds it too.
#pragma once

#include <signal.h>

class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  struct sigaction previous_[3] = {};
};
