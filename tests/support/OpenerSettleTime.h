// The settle time of the desktop's link openers for one test, put back after it.
#pragma once

#include <chrono>

#include "platform/base/DesktopOpener.h"

class OpenerSettleTime {
 public:
  explicit OpenerSettleTime(std::chrono::milliseconds settle) : previous_(SetDesktopOpenSettleTime(settle)) {}
  ~OpenerSettleTime() { SetDesktopOpenSettleTime(previous_); }
  OpenerSettleTime(const OpenerSettleTime&) = delete;
  OpenerSettleTime& operator=(const OpenerSettleTime&) = delete;

 private:
  std::chrono::milliseconds previous_;
};
