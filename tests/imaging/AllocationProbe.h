// Counts what operator new is asked for on this thread while a probe is alive, so that a test can
// hold a piece of code to the memory its input calls for without timing it.
#pragma once

#include <cstddef>

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;

  // The largest single request seen so far, in bytes.
  std::size_t Largest() const;
  // The most bytes this thread held at once since the probe began, beyond what it held then.
  std::size_t Peak() const;
  // All the bytes asked for since the probe began: the work of code that makes a buffer for what
  // it draws.
  std::size_t Total() const;
};
