// Small pseudo-random generator with the C library's value range (0..32767).
// Each engine owns one, so the libraries never disturb each other's sequences.
#pragma once

#include <cstdint>

class FxRandom {
 public:
  explicit FxRandom(std::uint32_t seed = 1) : state_(seed) {}
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  void Seed(std::uint32_t seed) { state_ = seed; }

 private:
  std::uint32_t state_;
};
