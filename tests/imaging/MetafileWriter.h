// Metafiles written from their formats, for tests and benchmarks: Windows metafiles of 16-bit
// words and enhanced metafiles of 32-bit fields, with the bitmaps, regions and texts records carry.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace metafile_writer {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutF32(Bytes& b, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  Put32(b, bits);
}
inline void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A record body built field by field.
class Fields {
 public:
  Fields& U32(std::uint32_t v) { return Put32(bytes_, v), *this; }
  Fields& I32(int v) { return Put32(bytes_, static_cast<std::uint32_t>(v)), *this; }
  Fields& U16(std::uint32_t v) { return Put16(bytes_, v), *this; }
  Fields& F32(float v) { return PutF32(bytes_, v), *this; }
  Fields& Raw(const Bytes& b) { return Append(bytes_, b), *this; }
  Fields& Pad4() {
    while (bytes_.size() % 4) bytes_.push_back(0);
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A packed DIB: a 40-byte header, the colours, the pixels.
struct Dib {
  Bytes info, bits;
  Bytes Packed() const {
    Bytes b = info;
    Append(b, bits);
    return b;
  }
};

// Pixels given top row first as 0xAARRGGBB; stored bottom-up at 24 or 32 bits.
inline Dib MakeDib(int w, int h, const std::vector<std::uint32_t>& pixels, int depth = 24) {
  Dib d;
  for (std::uint32_t f : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) Put32(d.info, f);
  Put16(d.info, 1);
  Put16(d.info, static_cast<std::uint32_t>(depth));
  for (int i = 0; i < 6; ++i) Put32(d.info, 0);
  for (int row = h - 1; row >= 0; --row) {
    const std::size_t start = d.bits.size();
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(row * w + x)];
      d.bits.push_back(static_cast<std::uint8_t>(c));
      d.bits.push_back(static_cast<std::uint8_t>(c >> 8));
      d.bits.push_back(static_cast<std::uint8_t>(c >> 16));
      if (depth == 32) d.bits.push_back(static_cast<std::uint8_t>(c >> 24));
    }
    while ((d.bits.size() - start) % 4) d.bits.push_back(0);
  }
  return d;
}

// A 1-bit DIB (bit 1 = the second colour), rows of up to 32 pixels given top row first, bit 31 leftmost.
inline Dib MakeMonoDib(int w, int h, const std::vector<std::uint32_t>& rows, std::uint32_t zero,
                       std::uint32_t one) {
  Dib d;
  for (std::uint32_t f : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) Put32(d.info, f);
  Put16(d.info, 1);
  Put16(d.info, 1);
  for (int i = 0; i < 6; ++i) Put32(d.info, 0);
  Put32(d.info, zero);
  Put32(d.info, one);
  for (int row = h - 1; row >= 0; --row) {
    const std::uint32_t bits = rows[static_cast<std::size_t>(row)];
    for (int i = 3; i >= 0; --i) d.bits.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return d;
}

// A Windows metafile: records of 16-bit words behind the standard header, and optionally the
// placeable header with its bounding box and units per inch.
class WmfWriter {
 public:
  WmfWriter& Record(std::uint16_t function, std::initializer_list<int> params) {
    Put32(records_, static_cast<std::uint32_t>(3 + params.size()));
    Put16(records_, function);
    for (int p : params) Put16(records_, static_cast<std::uint16_t>(p));
    return *this;
  }
  // Parameters as bytes, padded to whole words.
  WmfWriter& Raw(std::uint16_t function, Bytes params) {
    if (params.size() % 2) params.push_back(0);
    Put32(records_, static_cast<std::uint32_t>(3 + params.size() / 2));
    Put16(records_, function);
    Append(records_, params);
    return *this;
  }
  WmfWriter& Objects(int count) {
    objects_ = count;
    return *this;
  }
  Bytes Finish(bool placeable, int right = 0, int bottom = 0, int inch = 0) {
    Record(0x0000, {});
    Bytes out;
    if (placeable) {
      const int fields[] = {0, 0, right, bottom, inch};
      Put32(out, 0x9AC6CDD7u);
      Put16(out, 0);
      for (int f : fields) Put16(out, static_cast<std::uint16_t>(f));
      Put32(out, 0);
      std::uint16_t sum = 0;
      for (std::size_t i = 0; i < out.size(); i += 2)
        sum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
      Put16(out, sum);
    }
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x0300);
    Put32(out, static_cast<std::uint32_t>(9 + records_.size() / 2));
    Put16(out, static_cast<std::uint32_t>(objects_));
    Put32(out, 16);
    Put16(out, 0);
    Append(out, records_);
    return out;
  }

 private:
  Bytes records_;
  int objects_ = 4;
};

// An enhanced metafile on a 96 dpi reference device: a header, records of 32-bit fields, the end.
class EmfWriter {
 public:
  EmfWriter& Record(std::uint32_t type, std::initializer_list<std::uint32_t> fields) {
    Fields f;
    for (std::uint32_t v : fields) f.U32(v);
    return Raw(type, f.Get());
  }
  // A record from its body (everything after the type and the size), padded to whole fields.
  EmfWriter& Raw(std::uint32_t type, Bytes body) {
    while (body.size() % 4) body.push_back(0);
    Put32(records_, type);
    Put32(records_, static_cast<std::uint32_t>(8 + body.size()));
    Append(records_, body);
    ++count_;
    return *this;
  }
  EmfWriter& Raw(std::uint32_t type, const Fields& body) { return Raw(type, body.Get()); }
  // Points as 16-bit pairs after the bounds and the count.
  EmfWriter& Poly16(std::uint32_t type, std::initializer_list<int> xy) {
    Fields f;
    for (int i = 0; i < 4; ++i) f.U32(0);
    f.U32(static_cast<std::uint32_t>(xy.size() / 2));
    for (int v : xy) f.U16(static_cast<std::uint16_t>(v));
    return Raw(type, f);
  }
  // A 24-bit bitmap of two rows of two pixels (top row first, 0xRRGGBB) stretched onto a rectangle.
  EmfWriter& StretchDib(int x, int y, int w, int h, const std::uint32_t (&pixels)[2][2]) {
    return StretchDib(x, y, w, h, MakeDib(2, 2, {pixels[0][0], pixels[0][1], pixels[1][0], pixels[1][1]}),
                      0xCC0020);
  }
  // A DIB stretched from all of it onto (x, y, w, h).
  EmfWriter& StretchDib(int x, int y, int w, int h, const Dib& dib, std::uint32_t rop) {
    const std::uint32_t fixed = 80;
    const auto dw = static_cast<std::uint32_t>(Width(dib)), dh = static_cast<std::uint32_t>(Height(dib));
    Fields f;
    f.U32(0).U32(0).U32(0).U32(0).I32(x).I32(y).U32(0).U32(0).U32(dw).U32(dh);
    f.U32(fixed).U32(static_cast<std::uint32_t>(dib.info.size()));
    f.U32(fixed + static_cast<std::uint32_t>(dib.info.size())).U32(static_cast<std::uint32_t>(dib.bits.size()));
    f.U32(0).U32(rop).I32(w).I32(h).Raw(dib.info).Raw(dib.bits);
    return Raw(81, f);
  }
  EmfWriter& Handles(int count) {
    handles_ = count;
    return *this;
  }
  Bytes Finish(int frameRight, int frameBottom) {
    Record(14, {0, 16, 20});
    Bytes out;
    Put32(out, 1);
    Put32(out, 88);
    for (std::uint32_t f : {0u,
                            0u,
                            99u,
                            49u,
                            0u,
                            0u,
                            static_cast<std::uint32_t>(frameRight),
                            static_cast<std::uint32_t>(frameBottom),
                            0x464D4520u,
                            0x10000u,
                            0u,
                            count_ + 1,
                            static_cast<std::uint32_t>(handles_),
                            0u,
                            0u,
                            0u,
                            960u,
                            960u,
                            254u,
                            254u}) {
      Put32(out, f);
    }
    out[56 + 2] = out[56 + 3] = 0;  // the handle count is 16 bits, the reserved field the rest
    Append(out, records_);
    Set32(out, 48, static_cast<std::uint32_t>(out.size()));
    return out;
  }
  static int Width(const Dib& d) { return d.info[4] | d.info[5] << 8; }
  static int Height(const Dib& d) { return d.info[8] | d.info[9] << 8; }

 private:
  Bytes records_;
  std::uint32_t count_ = 0;
  int handles_ = 4;
};

}  // namespace metafile_writer
