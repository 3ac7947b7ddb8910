// Helpers shared by the decoder tests: reading files, decoding them as the system's callers do,
// and a small MSB-first bit writer for crafting frames.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/mpadec/MpaDecodeFile.h"

inline std::string ConformanceDir() {
  return std::string(ORV_TESTDATA_DIR) + "/mpeg-conformance/";
}

// A missing file ends the test with its name (gtest reports the exception) instead of feeding the
// decoder nothing and indexing frames that are not there.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("missing test file ").append(path));
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::int16_t> ToSamples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return s;
}

// Decodes a whole file on a slot; subbands 31 is the decoder as shipped, 32 the full band.
inline std::vector<std::int16_t> DecodeFile(const std::string& path, int subbands = 31, int slot = 11) {
  static MpaFrameBatch batches[kMpaSlots];
  const std::vector<std::uint8_t> file = ReadFileBytes(path);
  MpaDecSetSubbandLimitForTesting(slot, subbands);
  std::vector<std::uint8_t> pcm;
  mpadec::DecodeFrames(file, mpadec::CutFrames(file), slot, batches[slot], pcm);
  MpaDecSetSubbandLimitForTesting(slot, 31);
  return ToSamples(pcm);
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (pos_ / 8 >= out_.size()) out_.push_back(0);
      if ((value >> i) & 1) out_[pos_ / 8] |= static_cast<std::uint8_t>(0x80 >> (pos_ % 8));
      ++pos_;
    }
  }
  void SeekBit(std::size_t pos) { pos_ = pos; }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t pos_ = 0;
};

// Overwrites `bits` bits at bit offset `pos` of a frame.
inline void PokeBits(std::uint8_t* data, std::size_t pos, std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i, ++pos) {
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (pos % 8));
    if ((value >> i) & 1)
      data[pos / 8] |= mask;
    else
      data[pos / 8] &= static_cast<std::uint8_t>(~mask);
  }
}
