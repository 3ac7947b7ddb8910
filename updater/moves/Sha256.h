// SHA-256 of a run of bytes, on the C++ library alone: the moves know each file of an update by its
// size and digest, which a copied or restored folder keeps where it changes every inode. Where the
// processor has the SHA extensions they do the blocks; elsewhere the portable code does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
 public:
  enum class Engine { kPortable, kShaExtensions };
  // The fastest engine this processor runs.
  static Engine Fastest();
  static bool Runs(Engine engine);

  explicit Sha256(Engine engine = Fastest());
  void Add(const void* data, std::size_t size);
  // The digest of everything added, as 64 lower-case hex digits; ends the run.
  std::string HexDigest();

 private:
  using Blocks = void (*)(std::uint32_t* state, const std::uint8_t* data, std::size_t count);

  Blocks blocks_;
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};
