// The peak index file and the PCM cache: layout, the checks before an index is trusted, masking.
#include <gtest/gtest.h>

#include "ClipsTestSupport.h"
#include "clips/PcmCacheFile.h"
#include "clips/PeakIndexFile.h"

namespace {

using namespace clipstest;

// The third block's left level -1 is stored as the 16-bit pattern 0xFFFF, which the read-back
// check reads as 65535 unsigned.
PeakIndex ThreeBlocks() {
  PeakIndex index;
  index.Append(0, 0, 100, 0);
  index.Append(417, 4608, 32767, 5);
  index.Append(835, 9216, -1, 7);  // 65535 as a magnitude
  return index;
}

// Builds index file bytes by hand: a 4-byte count, the given source and PCM offsets, then 2 *
// levels zero 16-bit levels, so a test can write a count that disagrees with the offsets or the
// file length.
std::vector<std::uint8_t> IndexBytes(std::int32_t n, const std::vector<std::int32_t>& src,
                                     const std::vector<std::int32_t>& pcm, int levels) {
  std::vector<std::uint8_t> b;
  PutLe(b, static_cast<std::uint32_t>(n), 4);
  for (auto v : src) PutLe(b, static_cast<std::uint32_t>(v), 4);
  for (auto v : pcm) PutLe(b, static_cast<std::uint32_t>(v), 4);
  for (int i = 0; i < 2 * levels; ++i) PutLe(b, 0, 2);
  return b;
}

TEST(PeakIndexFileTest, WritesTheDocumentedLayoutAndReadsItBack) {
  ScratchFolder folder;
  const std::string path = folder / "a.dat";
  ASSERT_TRUE(PeakIndexFile::Write(path.c_str(), ThreeBlocks()));
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  // A 4-byte count, then 4 + 4 + 2 + 2 = 12 bytes per block, so three blocks make 40 bytes.
  ASSERT_EQ(bytes.size(), 4u + 12 * 3);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[4 + 4], 417 & 0xFF) << "source offsets from byte 4";
  EXPECT_EQ(bytes[4 + 12 + 4], 4608 & 0xFF) << "PCM offsets from 4 + 4n";
  // Left levels start at 4 + 8 * 3 = 28; block 1's 32767 is 0x7FFF, low byte at 30 and high byte
  // at 31.
  EXPECT_EQ(bytes[4 + 24 + 2], 0xFF) << "left levels from 4 + 8n";
  EXPECT_EQ(bytes[4 + 24 + 3], 0x7F);
  // Right levels start at 4 + 10 * 3 = 34, so block 2's level 7 is at 34 + 4.
  EXPECT_EQ(bytes[4 + 30 + 4], 7) << "right levels from 4 + 10n";

  PeakIndex back;
  // The limits are the most blocks the clip holds and the PCM size; the last PCM offset 9216
  // equals that size and is still accepted.
  ASSERT_TRUE(PeakIndexFile::Read(path.c_str(), {3, 9216}, &back));
  EXPECT_EQ(back.srcOffsets, ThreeBlocks().srcOffsets);
  EXPECT_EQ(back.pcmOffsets, ThreeBlocks().pcmOffsets);
  EXPECT_EQ(static_cast<std::uint16_t>(back.levelL[2]), 65535);
  EXPECT_EQ(back.levelR, ThreeBlocks().levelR);

  // An empty index writes only its count.
  ASSERT_TRUE(PeakIndexFile::Write(path.c_str(), PeakIndex{}));
  EXPECT_EQ(ReadBytes(path).size(), 4u);
  EXPECT_TRUE(PeakIndexFile::Read(path.c_str(), {10, 0}, &back));
  EXPECT_EQ(back.Count(), 0);
  // Writing into a folder that does not exist fails; the folder is not created.
  EXPECT_FALSE(PeakIndexFile::Write((folder / "none/a.dat").c_str(), ThreeBlocks()));
}

TEST(PeakIndexFileTest, AnIndexIsTrustedOnlyWithinItsClip) {
  const std::vector<std::int32_t> src{0, 10, 20}, pcm{0, 100, 200};
  // A well-formed three-block file plus one byte, so only its length is wrong.
  std::vector<std::uint8_t> longer = IndexBytes(3, src, pcm, 3);
  longer.push_back(0);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    PeakIndexLimits limits;
    bool ok;
  } cases[] = {
      {"sound", IndexBytes(3, src, pcm, 3), {3, 300}, true},
      {"offsets up to the end of the PCM", IndexBytes(3, src, pcm, 3), {13, 200}, true},
      {"unknown PCM size", IndexBytes(3, src, pcm, 3), {3, -1}, true},
      {"more blocks than the clip holds", IndexBytes(3, src, pcm, 3), {2, 300}, false},
      {"PCM offset past the cache", IndexBytes(3, src, pcm, 3), {3, 199}, false},
      {"one byte too long", longer, {3, 300}, false},
      {"count larger than the file", IndexBytes(4, src, pcm, 3), {10, 300}, false},
      {"negative count", IndexBytes(-1, {}, {}, 0), {10, 300}, false},
      {"falling source offsets", IndexBytes(3, {0, 20, 10}, pcm, 3), {3, 300}, false},
      {"falling PCM offsets", IndexBytes(3, src, {0, 200, 100}, 3), {3, 300}, false},
      {"negative first offset", IndexBytes(3, {-4, 10, 20}, pcm, 3), {3, 300}, false},
      {"no count", {1, 0}, {3, 300}, false},
  };
  ScratchFolder folder;
  // Every case reuses one file name; an accepted read must give three blocks, and a rejected one
  // must leave the fresh index with none.
  for (const auto& c : cases) {
    WriteBytes(folder / "x.dat", c.bytes);
    PeakIndex index;
    EXPECT_EQ(PeakIndexFile::Read((folder / "x.dat").c_str(), c.limits, &index), c.ok) << c.what;
    EXPECT_EQ(index.Count(), c.ok ? 3 : 0) << c.what;
  }
  PeakIndex index;
  EXPECT_FALSE(PeakIndexFile::Read((folder / "missing.dat").c_str(), {3, 300}, &index));
}

TEST(PcmCacheFileTest, StoresMaskedAndLoadsAPrefixUnmasked) {
  ScratchFolder folder;
  const std::string path = folder / "c.dat";
  // An older file of the same name is replaced, never appended to.
  WriteBytes(path, std::vector<std::uint8_t>(50, 1));
  // Bytes i * 7 mod 256 vary from byte to byte, so a wrong mask or a shifted offset shows up.
  std::vector<std::uint8_t> pcm(40000);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 7);
  PcmCacheFile cache;
  ASSERT_TRUE(cache.Create(path.c_str()));
  // Two appends, to check that they join in order without a gap.
  ASSERT_TRUE(cache.Append(pcm.data(), 30000));
  ASSERT_TRUE(cache.Append(pcm.data() + 30000, 10000));
  ASSERT_TRUE(cache.Close());

  const std::vector<std::uint8_t> stored = ReadBytes(path);
  ASSERT_EQ(stored.size(), pcm.size());
  // Every 997th byte is compared with the original byte XORed with kPcmCacheMask.
  for (std::size_t i = 0; i < pcm.size(); i += 997) EXPECT_EQ(stored[i], pcm[i] ^ kPcmCacheMask) << i;
  EXPECT_EQ(PcmCacheFile::Size(path.c_str()), 40000);

  std::vector<std::uint8_t> loaded;
  ASSERT_TRUE(PcmCacheFile::Load(path.c_str(), 25000, &loaded));
  EXPECT_EQ(loaded, std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 25000));
  // Asking for more than the 40000 stored bytes loads just those.
  ASSERT_TRUE(PcmCacheFile::Load(path.c_str(), 99999, &loaded));
  EXPECT_EQ(loaded, pcm) << "a shorter file gives what it holds";
  EXPECT_FALSE(PcmCacheFile::Load((folder / "missing").c_str(), 10, &loaded));
  // A failed load leaves the output empty even though it held the previous load's data.
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(PcmCacheFile::Size((folder / "missing").c_str()), -1);
}

}  // namespace
