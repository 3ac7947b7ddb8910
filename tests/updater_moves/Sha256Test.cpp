#include <gtest/gtest.h>

#include <random>
#include <string>

#include "updater/moves/Sha256.h"

namespace {

std::string Digest(Sha256::Engine engine, const std::string& bytes, std::size_t piece) {
  Sha256 sha(engine);
  for (std::size_t at = 0; at < bytes.size(); at += piece) sha.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
  return sha.HexDigest();
}

const char* Name(Sha256::Engine engine) {
  return engine == Sha256::Engine::kPortable ? "portable code" : "SHA extensions";
}

}  // namespace

// The standard's examples, each fed whole and in pieces that cross the 64-byte blocks unevenly, by
// every engine this processor runs.
TEST(Sha256, GivesTheStandardDigests) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto engine : {Sha256::Engine::kPortable, Sha256::Engine::kShaExtensions}) {
    if (!Sha256::Runs(engine)) continue;
    for (const auto& c : cases) {
      for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{63}, std::size_t{65}}) {
        EXPECT_EQ(Digest(engine, c.bytes, piece), c.digest)
            << Name(engine) << ": " << c.bytes.size() << " bytes in pieces of " << piece;
      }
    }
  }
}

// The processor's SHA extensions give the portable code's digests: every length up to four blocks and
// a bit (each padding case, the length spilling into a second padding block), and large runs whole
// and in uneven pieces.
TEST(Sha256, TheProcessorsExtensionsGiveThePortableDigests) {
  if (!Sha256::Runs(Sha256::Engine::kShaExtensions)) GTEST_SKIP() << "this processor has no SHA extensions";
  EXPECT_EQ(Sha256::Fastest(), Sha256::Engine::kShaExtensions);
  std::mt19937 random(83);
  std::string bytes(5 << 20 | 37, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  for (std::size_t length = 0; length <= 4 * 64 + 8; ++length) {
    const std::string run = bytes.substr(length, length);
    ASSERT_EQ(Digest(Sha256::Engine::kShaExtensions, run, run.size() + 1),
              Digest(Sha256::Engine::kPortable, run, run.size() + 1))
        << length << " bytes";
  }
  for (const std::size_t piece : {bytes.size(), std::size_t{1} << 16, std::size_t{4099}, std::size_t{7}}) {
    EXPECT_EQ(Digest(Sha256::Engine::kShaExtensions, bytes, piece), Digest(Sha256::Engine::kPortable, bytes, piece))
        << bytes.size() << " bytes in pieces of " << piece;
  }
}
