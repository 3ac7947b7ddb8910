#include "audio/RecordScopeRing.h"

#include <cstring>

void RecordScopeRing::Reset(int blockBytes) {
  capacity_ = blockBytes > 0 ? blockBytes + 100 : 0;
  for (Slot& slot : slots_) {
    slot.data.assign(static_cast<std::size_t>(capacity_), 0);
    slot.length.store(0, std::memory_order_relaxed);
  }
  write_ = 0;
  read_ = 0;
}

bool RecordScopeRing::Put(const std::uint8_t* block, int bytes) {
  Slot& slot = slots_[write_];
  if (block == nullptr || bytes <= 0 || slot.length.load(std::memory_order_acquire) != 0) return false;
  if (bytes > capacity_) bytes = capacity_;
  std::memcpy(slot.data.data(), block, static_cast<std::size_t>(bytes));
  slot.length.store(bytes, std::memory_order_release);
  write_ = (write_ + 1) % kSlots;
  return true;
}

const std::uint8_t* RecordScopeRing::Peek(int* bytes) const {
  const Slot& slot = slots_[read_];
  const int length = slot.length.load(std::memory_order_acquire);
  if (length < kMinBytes) return nullptr;
  *bytes = length;
  return slot.data.data();
}

void RecordScopeRing::Release() {
  slots_[read_].length.store(0, std::memory_order_release);
  read_ = (read_ + 1) % kSlots;
}
