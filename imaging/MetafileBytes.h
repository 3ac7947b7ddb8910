// Little-endian fields of one metafile record; a field past the record's end reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/MetafilePlayer.h"
#include "platform/base/CodePage.h"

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
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at) | (U16(at + 2) << 16));
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // A logical font: height, width, escapement, orientation and weight (16-bit numbers in Windows
  // metafiles, 32-bit in enhanced ones), eight bytes of flags, then the face name (code-page bytes
  // or UTF-16).
  LOGFONT Font(std::size_t at, bool wide) const {
    LOGFONT lf{};
    const std::size_t step = wide ? 4 : 2;
    const auto number = [&](int i) { return wide ? I32(at + step * i) : I16(at + step * i); };
    lf.lfHeight = number(0);
    lf.lfWidth = number(1);
    lf.lfEscapement = number(2);
    lf.lfOrientation = number(3);
    lf.lfWeight = number(4);
    const std::size_t flags = at + 5 * step, face = flags + 8;
    if (Holds(flags, 8, 1)) {
      lf.lfItalic = m_bytes[flags];
      lf.lfUnderline = m_bytes[flags + 1];
      lf.lfStrikeOut = m_bytes[flags + 2];
      lf.lfCharSet = m_bytes[flags + 3];
      lf.lfPitchAndFamily = m_bytes[flags + 7];
    }
    std::string name;
    if (wide) {
      std::u16string utf16;
      for (std::size_t i = 0; i < 32 && U16(face + 2 * i) != 0; ++i) utf16.push_back(U16(face + 2 * i));
      name = Utf16ToGb(utf16);
    } else {
      for (std::size_t i = 0; i < 32 && Holds(face + i, 1, 1) && m_bytes[face + i] != 0; ++i)
        name.push_back(static_cast<char>(m_bytes[face + i]));
    }
    name.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
    return lf;
  }
  // Points as 16-bit (x, y) pairs, or 32-bit ones when wide; empty when the record is too short.
  std::vector<CMetafilePlayer::Point> Points(std::size_t at, std::size_t count, bool wide) const {
    std::vector<CMetafilePlayer::Point> out;
    const std::size_t half = wide ? 4 : 2;
    if (!Holds(at, count, 2 * half)) return out;
    for (std::size_t i = 0, p = at; i < count; ++i, p += 2 * half) {
      out.push_back(wide ? CMetafilePlayer::Point{double(I32(p)), double(I32(p + 4))}
                         : CMetafilePlayer::Point{double(I16(p)), double(I16(p + 2))});
    }
    return out;
  }

 private:
  const BYTE* m_bytes;
  std::size_t m_length;
};
