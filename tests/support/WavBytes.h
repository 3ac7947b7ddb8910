// WAV files of any layout for the tests: "RIFF", its size, "WAVE" and the chunks in the order given,
// each padded to an even length, with size fields that may say otherwise than the bytes do (as a
// program writing to a pipe leaves them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wavbytes {

struct Chunk {
  std::string id;  // four characters
  std::vector<std::uint8_t> body;
  std::optional<std::uint32_t> size;  // the size field, when it is not the body's length
};

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A PCM format chunk, with `extra` bytes of extension after its 16 (a size field of 18 and 0 bytes
// of extension for extra = 2).
inline Chunk Format(int rate, int channels, int bits, int extra = 0) {
  Chunk c{"fmt ", {}, std::nullopt};
  PutLe(c.body, 1, 2);
  PutLe(c.body, static_cast<std::uint32_t>(channels), 2);
  PutLe(c.body, static_cast<std::uint32_t>(rate), 4);
  PutLe(c.body, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLe(c.body, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLe(c.body, static_cast<std::uint32_t>(bits), 2);
  c.body.resize(c.body.size() + static_cast<std::size_t>(extra), 0);
  return c;
}

inline Chunk Data(std::vector<std::uint8_t> samples, std::optional<std::uint32_t> size = std::nullopt) {
  return Chunk{"data", std::move(samples), size};
}

// A chunk the clip pages do not read: a tag list of `bytes` bytes.
inline Chunk List(std::size_t bytes) {
  Chunk c{"LIST", {'I', 'N', 'F', 'O'}, std::nullopt};
  c.body.resize(bytes, 'x');
  return c;
}

// The file; the RIFF size is what the chunks take unless given.
inline std::vector<std::uint8_t> Riff(const std::vector<Chunk>& chunks,
                                      std::optional<std::uint32_t> riffSize = std::nullopt) {
  std::vector<std::uint8_t> body{'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    PutLe(body, c.size.value_or(static_cast<std::uint32_t>(c.body.size())), 4);
    body.insert(body.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
  PutLe(file, riffSize.value_or(static_cast<std::uint32_t>(body.size())), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace wavbytes
