// Captured blocks on their way from the capture to the scope: 16 slots that the capture fills and
// the scope empties, without a lock. A slot's length is published last, with release, and read
// first, with acquire, so the reader sees the whole block; a slot the scope still holds is not
// written, so the scope never reads a block while it changes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class RecordScopeRing {
 public:
  static constexpr int kSlots = 16;
  // A slot holding fewer bytes than this is taken as empty.
  static constexpr int kMinBytes = 11;

  // Sizes every slot for blocks of up to blockBytes and empties the ring. Not while in use.
  void Reset(int blockBytes);

  // Writer: copies the block into the slot at the write index and moves on; false (the block is
  // left out of the scope) when that slot has not been taken yet.
  bool Put(const std::uint8_t* block, int bytes);

  // Reader: the block at the read index, or null while it is empty.
  const std::uint8_t* Peek(int* bytes) const;
  // Reader: frees the slot at the read index and moves on.
  void Release();

 private:
  struct Slot {
    std::vector<std::uint8_t> data;
    std::atomic<int> length{0};
  };
  std::array<Slot, kSlots> slots_;
  int capacity_ = 0;
  int write_ = 0;
  int read_ = 0;
};
