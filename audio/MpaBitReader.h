// Bounded MSB-first bit reader: reads past the end of its buffer give zero bits and never touch
// memory outside it, while the position keeps counting so that overruns can be detected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class MpaBitReader {
 public:
  MpaBitReader(const std::uint8_t* data, int bytes)
      : data_(data), bytes_(bytes > 0 ? static_cast<std::size_t>(bytes) : 0) {}

  // Moves to an absolute bit position (may lie past the end).
  void Seek(int bitPos) {
    const int pos = bitPos < 0 ? 0 : bitPos;
    fill_ = 0;
    cache_ = 0;
    next_ = static_cast<std::size_t>(pos) >> 3;
    Refill();
    const int skip = pos & 7;
    cache_ <<= skip;
    fill_ -= skip;
  }

  // Every byte loaded counts eight bits, every bit taken leaves the cache: the position needs no
  // count of its own in the tight loops.
  int Position() const { return static_cast<int>(8 * next_) - fill_; }

  // Up to 32 bits.
  std::uint32_t Peek(int n) {
    if (fill_ < n) Refill();
    return n == 0 ? 0 : static_cast<std::uint32_t>(cache_ >> (64 - n));
  }

  void Skip(int n) {
    if (fill_ < n) Refill();
    cache_ <<= n;
    fill_ -= n;
  }

  std::uint32_t Read(int n) {
    if (n == 0) return 0;
    const std::uint32_t v = Peek(n);
    Skip(n);
    return v;
  }

  // Makes at least n bits (up to 56) available to the unchecked reads below, which tight loops
  // use to pay for the check once per symbol rather than once per field.
  void Need(int n) {
    if (fill_ < n) Refill();
  }
  // 1 to 32 of the available bits.
  std::uint32_t PeekAvailable(int n) const { return static_cast<std::uint32_t>(cache_ >> (64 - n)); }
  void SkipAvailable(int n) {
    cache_ <<= n;
    fill_ -= n;
  }
  std::uint32_t ReadAvailable(int n) {
    const std::uint32_t v = PeekAvailable(n);
    SkipAvailable(n);
    return v;
  }

 private:
  // Brings the cache to at least 56 valid bits.
  void Refill();

  const std::uint8_t* data_;
  std::size_t bytes_;
  std::size_t next_ = 0;  // next byte to load into the cache
  std::uint64_t cache_ = 0;
  int fill_ = 0;
};
