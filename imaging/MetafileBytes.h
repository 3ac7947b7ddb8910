// Little-endian fields of one metafile record; a field past the record's end reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/MetafilePlayer.h"

class CMetafileBytes {
 public:
  CMetafileBytes(const BYTE* bytes, std::size_t length) : m_bytes(bytes), m_length(length) {}

  std::size_t Length() const { return m_length; }
  const BYTE* At(std::size_t offset) const { return m_bytes + offset; }
  bool Holds(std::size_t offset, std::size_t count, std::size_t size) const {
    return offset <= m_length && count <= (m_length - offset) / size;
  }
  std::uint16_t U16(std::size_t at) const {
    return Holds(at, 1, 2) ? static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8)) : 0;
  }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return static_cast<std::uint32_t>(U16(at) | (U16(at + 2) << 16)); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Points as 16-bit (x, y) pairs or 32-bit ones; empty when the record is too short.
  std::vector<CMetafilePlayer::Point> Points16(std::size_t at, std::size_t count) const {
    std::vector<CMetafilePlayer::Point> out;
    if (!Holds(at, count, 4)) return out;
    for (std::size_t i = 0; i < count; ++i) out.push_back({double(I16(at + 4 * i)), double(I16(at + 4 * i + 2))});
    return out;
  }
  std::vector<CMetafilePlayer::Point> Points32(std::size_t at, std::size_t count) const {
    std::vector<CMetafilePlayer::Point> out;
    if (!Holds(at, count, 8)) return out;
    for (std::size_t i = 0; i < count; ++i) out.push_back({double(I32(at + 8 * i)), double(I32(at + 8 * i + 4))});
    return out;
  }

 private:
  const BYTE* m_bytes;
  std::size_t m_length;
};
