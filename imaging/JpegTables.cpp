#include "imaging/JpegTables.h"

#include <vector>

namespace {

const std::uint8_t kLumaQuant[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                     14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                     18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                     49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const std::uint8_t kChromaQuantTop[4][4] = {{17, 18, 24, 47}, {18, 21, 26, 66}, {24, 26, 56, 99}, {47, 66, 99, 99}};

const std::uint8_t kDcLumaBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const std::uint8_t kDcChromaBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const std::uint8_t kAcLumaBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const std::uint8_t kAcChromaBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
// The short codes of the AC tables; the 16-bit codes that follow are every other (run, size) pair
// with size 1 to 10 in increasing order.
const std::vector<std::uint8_t> kAcLumaShort = {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31,
                                                0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32,
                                                0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
                                                0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82};
const std::vector<std::uint8_t> kAcChromaShort = {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31,
                                                  0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
                                                  0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1,
                                                  0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
                                                  0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1};

std::vector<std::uint8_t> AcValues(const std::vector<std::uint8_t>& shortCodes) {
  std::vector<std::uint8_t> v = shortCodes;
  bool used[256] = {};
  for (std::uint8_t c : shortCodes) used[c] = true;
  for (int run = 0; run < 16; ++run)
    for (int size = 1; size <= 10; ++size)
      if (!used[run << 4 | size]) v.push_back(static_cast<std::uint8_t>(run << 4 | size));
  return v;
}

// Position in natural (row-major) order of each zig-zag index.
std::array<int, 64> ZigZag() {
  std::array<int, 64> order{};
  int i = 0;
  for (int s = 0; s < 15; ++s) {
    for (int k = 0; k <= s; ++k) {
      int row = s % 2 == 0 ? s - k : k;
      int col = s - row;
      if (row < 8 && col < 8) order[i++] = row * 8 + col;
    }
  }
  return order;
}

class Writer {
 public:
  void Byte(int b) { out.push_back(static_cast<std::uint8_t>(b)); }
  void Word(int w) { Byte(w >> 8), Byte(w & 0xFF); }
  void Bytes(const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }
  void Huffman(int cls, int id, const std::uint8_t* bits, const std::vector<std::uint8_t>& values) {
    Byte(0xFF), Byte(0xC4), Word(static_cast<int>(2 + 1 + 16 + values.size()));
    Byte(cls << 4 | id);
    Bytes(bits, 16);
    Bytes(values.data(), values.size());
  }
  std::vector<std::uint8_t> out;
};

}  // namespace

std::array<std::uint8_t, kJpegFrameHeaderSize> BuildJpegFrameHeader() {
  Writer w;
  w.Byte(0xFF), w.Byte(0xD8);
  w.Byte(0xFF), w.Byte(0xDB), w.Word(132);
  const std::array<int, 64> zz = ZigZag();
  w.Byte(0x00);
  for (int i = 0; i < 64; ++i) w.Byte(kLumaQuant[zz[i]]);
  w.Byte(0x01);
  for (int i = 0; i < 64; ++i) {
    int row = zz[i] / 8, col = zz[i] % 8;
    w.Byte(row < 4 && col < 4 ? kChromaQuantTop[row][col] : 99);
  }
  std::vector<std::uint8_t> dc(12);
  for (int i = 0; i < 12; ++i) dc[i] = static_cast<std::uint8_t>(i);
  w.Huffman(0, 0, kDcLumaBits, dc);
  w.Huffman(0, 1, kDcChromaBits, dc);
  w.Huffman(1, 0, kAcLumaBits, AcValues(kAcLumaShort));
  w.Huffman(1, 1, kAcChromaBits, AcValues(kAcChromaShort));
  w.Byte(0xFF), w.Byte(0xDD), w.Word(4), w.Word(1000);
  w.Byte(0xFF), w.Byte(0xC0), w.Word(17), w.Byte(8), w.Word(120), w.Word(160), w.Byte(3);
  w.Byte(1), w.Byte(0x22), w.Byte(0);
  w.Byte(2), w.Byte(0x11), w.Byte(1);
  w.Byte(3), w.Byte(0x11), w.Byte(1);
  w.Byte(0xFF), w.Byte(0xDA), w.Word(12), w.Byte(3);
  w.Byte(1), w.Byte(0x00), w.Byte(2), w.Byte(0x11), w.Byte(3), w.Byte(0x11);
  w.Byte(0), w.Byte(63), w.Byte(0);
  std::array<std::uint8_t, kJpegFrameHeaderSize> header{};
  for (std::size_t i = 0; i < header.size() && i < w.out.size(); ++i) header[i] = w.out[i];
  return header;
}
