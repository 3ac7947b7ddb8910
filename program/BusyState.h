// The program's busy state: how many jobs (scans, playback, generation, encoding, clip fetches,
// the mix rebuild) are running now. Each job counts itself in and out with a BusyJob, so a job that
// ends never clears the state of another that still runs. Readers test it as the flag it stands
// for: nonzero while any job runs.
#pragma once

#include <atomic>

#include "platform/base/Types.h"

class BusyState {
 public:
  BusyState() = default;
  BusyState(const BusyState&) = delete;
  BusyState& operator=(const BusyState&) = delete;

  // 1 while a job runs, else 0. Nothing sets it but the jobs that count themselves in.
  operator BYTE() const { return jobs_.load() > 0 ? 1 : 0; }  // NOLINT
  BYTE load() const { return static_cast<BYTE>(*this); }

  void Enter() { jobs_.fetch_add(1); }
  void Leave() { jobs_.fetch_sub(1); }
  int Jobs() const { return jobs_.load(); }

 private:
  std::atomic<int> jobs_{0};
};

// Counts one job in for its lifetime, or until Release. It may be taken by the thread that starts
// a job and handed to the job's own thread, so the state is set before the job runs.
class BusyJob {
 public:
  explicit BusyJob(BusyState& state) : state_(&state) { state_->Enter(); }
  ~BusyJob() { Release(); }
  BusyJob(BusyJob&& other) noexcept : state_(other.state_) { other.state_ = nullptr; }
  BusyJob& operator=(BusyJob&&) = delete;
  BusyJob(const BusyJob&) = delete;
  BusyJob& operator=(const BusyJob&) = delete;

  void Release() {
    if (state_ != nullptr) state_->Leave();
    state_ = nullptr;
  }

 private:
  BusyState* state_;
};
