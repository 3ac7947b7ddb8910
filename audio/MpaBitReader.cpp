#include "audio/MpaBitReader.h"

void MpaBitReader::Refill() {
  if (next_ + 8 <= bytes_) {
    std::uint64_t word;
    std::memcpy(&word, data_ + next_, 8);
    word = __builtin_bswap64(word);
    const int take = (64 - fill_) >> 3;  // whole bytes that fit; at least 4 here
    if (take == 0) return;
    cache_ |= (take == 8 ? word : word >> (64 - 8 * take)) << (64 - fill_ - 8 * take);
    next_ += static_cast<std::size_t>(take);
    fill_ += 8 * take;
    return;
  }
  while (fill_ <= 56) {
    std::uint64_t byte = 0;
    if (next_ < bytes_) byte = data_[next_];
    ++next_;
    cache_ |= byte << (56 - fill_);
    fill_ += 8;
  }
}
