// The WAV test of the clip adders: a RIFF file of the WAVE form with a format chunk and samples,
// whatever the order of its chunks, their pad bytes and the sizes a streamed file leaves unset.
#include <gtest/gtest.h>

#include "ClipsTestSupport.h"
#include "clips/WavHeader.h"
#include "tests/support/WavBytes.h"

namespace {

using namespace clipstest;
using wavbytes::Chunk;
using wavbytes::Riff;

// Truncates a copy to `size` bytes, to model a file cut off partway.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(WavHeaderTest, TheSamplesAreFoundBehindChunksInAnyOrder) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> samples(400, 0x11);  // 100 frames of 16-bit stereo
  const Chunk format = wavbytes::Format(44100, 2, 16);
  const Chunk data = wavbytes::Data(samples);
  const std::vector<std::uint8_t> canonical = Riff({format, data});
  // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 + 400 of data chunk make 444.
  ASSERT_EQ(canonical.size(), 444u);

  // Each case gives the expected return value, which also becomes layout.riffSize, plus where the
  // samples start and how many there are; e.g. a 7-byte list takes 8 + 7 + 1 pad = 16 bytes, so
  // the size grows from 436 to 452 and the data moves from 44 to 60.
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;  // the RIFF size as a record keeps it
    std::int64_t dataOffset;
    std::int64_t dataBytes;
  } cases[] = {
      {"canonical", canonical, 436, 44, 400},
      {"an 18-byte format chunk", Riff({wavbytes::Format(44100, 2, 16, 2), data}), 438, 46, 400},
      {"an odd tag list and its pad byte before the data", Riff({format, wavbytes::List(7), data}), 452, 60, 400},
      {"an odd tag list and its pad byte before the format", Riff({wavbytes::List(9), format, data}), 454, 62, 400},
      {"the data before the format", Riff({data, format}), 436, 20, 400},
      {"a tag list after the data", Riff({format, data, wavbytes::List(20)}), 464, 44, 400},
      // Written to a pipe: the sizes are left 0, all ones, or as large as the writer could reach.
      {"streamed, sizes 0", Riff({format, wavbytes::Data(samples, 0)}, 0), 436, 44, 400},
      {"streamed, sizes all ones", Riff({format, wavbytes::Data(samples, 0xFFFFFFFF)}, 0xFFFFFFFF), 436, 44, 400},
      {"streamed with the sizes of an empty file", Riff({format, wavbytes::Data(samples, 0)}, 36), 436, 44, 400},
      {"streamed as sox writes to a pipe", Riff({format, wavbytes::Data(samples, 0x7ffff000)}, 0x7ffff024), 436, 44,
       400},
      {"a data size past the end of a cut file", Riff({format, wavbytes::Data(samples, 100000)}), 436, 44, 400},
      // The RIFF size counts at least the samples and the 36 bytes of a plain header.
      {"a RIFF size short of the samples", Riff({format, data}, 36), 436, 44, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "form.wav";
    WriteBytes(path, c.bytes);
    WavLayout layout;
    // Every streamed or overstated size still yields 436 and 400 samples: the result follows the
    // bytes the file holds, not the sizes written in its headers.
    ASSERT_EQ(ReadWavLayout(path.c_str(), &layout), c.result);
    EXPECT_EQ(layout.riffSize, static_cast<std::uint32_t>(c.result));
    EXPECT_EQ(layout.dataOffset, c.dataOffset);
    EXPECT_EQ(layout.dataBytes, c.dataBytes);
    // All cases use Format(44100, 2, 16), so the fields agree: 176400 bytes per second and 2 * 16
    // / 8 = 4 bytes per frame.
    EXPECT_EQ(layout.format.nChannels, 2);
    EXPECT_EQ(layout.format.nSamplesPerSec, 44100u);
    EXPECT_EQ(layout.format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(layout.format.nBlockAlign, 4);
    EXPECT_EQ(layout.format.wBitsPerSample, 16);
    PcmWaveFormat header{};
    // ReadWavHeader must return the same value as ReadWavLayout for every file.
    EXPECT_EQ(ReadWavHeader(path.c_str(), &header), c.result);
    EXPECT_EQ(header.nSamplesPerSec, 44100u);
  }
}

TEST(WavHeaderTest, FilesWithoutAWholeFormatOrWithoutSamplesAreTold) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> samples(400, 0x11);
  const Chunk format = wavbytes::Format(44100, 2, 16);
  const Chunk data = wavbytes::Data(samples);
  const std::vector<std::uint8_t> canonical = Riff({format, data});
  // A format chunk whose size, 0xFFFFFFF0, reaches far past the file.
  Chunk huge = format;
  huge.size = 0xFFFFFFF0;
  Chunk shortFormat = format;
  // A 14-byte body, short of the 16 bytes a PCM format record takes.
  shortFormat.body.resize(14);
  // A list whose size says 100000 bytes, so walking past it before the format runs off the end.
  Chunk pastTheEnd = wavbytes::List(10);
  pastTheEnd.size = 100000;

  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
  } cases[] = {
      {"a format chunk of size 0xfffffff0", Riff({huge, data}), kWavUnusable},
      {"a 14-byte format chunk", Riff({shortFormat, data}), kWavUnusable},
      {"no format chunk", Riff({data}), kWavUnusable},
      {"no data chunk", Riff({format}), kWavUnusable},
      {"an empty data chunk", Riff({format, wavbytes::Data({})}), kWavUnusable},
      {"streamed with nothing after the data's header", Riff({format, wavbytes::Data({}, 0)}, 0), kWavUnusable},
      {"less than one frame of samples", Riff({format, wavbytes::Data({1, 2, 3})}), kWavUnusable},
      {"a chunk running past the end before the format", Riff({pastTheEnd, format, data}), kWavUnusable},
      {"cut in the format chunk", Cut(canonical, 30), kWavUnusable},
      {"cut before the data chunk's size", Cut(canonical, 39), kWavUnusable},
      {"the RIFF header alone", Cut(canonical, 12), kWavUnusable},
      {"text", {'h', 'e', 'l', 'l', 'o'}, kWavNotRiff},
      {"empty", {}, kWavNotRiff},
      {"a RIFF file of another form", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'},
       kWavNotWave},
  };
  // Both readers must return the same code: kWavNotRiff when there is no RIFF tag, kWavNotWave for
  // RIFF of another form, and kWavUnusable for a WAVE file without a whole format or at least one
  // frame of samples.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "form.wav";
    WriteBytes(path, c.bytes);
    WavLayout layout;
    EXPECT_EQ(ReadWavLayout(path.c_str(), &layout), c.result);
    PcmWaveFormat header{};
    EXPECT_EQ(ReadWavHeader(path.c_str(), &header), c.result);
  }
  WavLayout layout;
  // A file that cannot be opened gives kWavNotOpened, a separate code from files that open but
  // fail the checks.
  EXPECT_EQ(ReadWavLayout((folder / "missing.wav").c_str(), &layout), kWavNotOpened);
}

}  // namespace
