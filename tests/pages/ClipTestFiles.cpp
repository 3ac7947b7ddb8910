/*
 * Builds the inputs the clip page tests read: WAV files written byte by byte behind a 44-byte
 * header or in other chunk layouts, MP3 and WAV files made by running sox and lame through the
 * shell, and clip-list files stored as a 32-bit count followed by raw record bytes. The scan
 * helpers take a file through the steps a page takes (header read, record fill, file reservation,
 * scan preparation and scan) and check each step with gtest expectations, so they must run inside
 * a test. ShownTrack loads back what a scanned record names, while CraftMp3Clip skips the scan and
 * writes a peak index and PCM cache itself.
 */
#include "tests/pages/ClipTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/Id3v1Tag.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipScanState.h"
#include "clips/ClipTrack.h"
#include "clips/Mp3ClipScan.h"
#include "clips/PcmCacheFile.h"
#include "clips/PeakIndexFile.h"
#include "clips/WavClipPcm.h"
#include "clips/WavClipScan.h"
#include "clips/WavHeader.h"
#include "tests/support/WavBytes.h"

namespace cliptest {

namespace {

// Appends the low `bytes` bytes of v, least significant first: 44100 (0xAC44) with 4 bytes gives
// 44 AC 00 00, and with 2 bytes the upper half is dropped.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the characters without the terminating NUL, so "RIFF" adds exactly four bytes and
// "WAVEfmt " adds eight.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// Binary mode keeps sample bytes free of newline translation, and the default open mode replaces
// an existing file; nothing is returned, so a failed open or write shows only when the file is
// read back.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened yields an empty vector, which MakeLongMp3 treats as failure.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Output and errors are sent to /dev/null, so a POSIX shell is needed; true only on exit status 0,
// so a missing sox or lame makes the callers return false.
bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Layout: a little-endian 4-byte record count, then each record's in-memory bytes back to back, so
// the file follows the struct's layout including any padding.
template <class Record>
void WriteList(const std::string& path, const std::vector<Record>& records) {
  std::vector<std::uint8_t> bytes;
  PutLe(bytes, static_cast<std::uint32_t>(records.size()), 4);
  for (const Record& r : records) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    bytes.insert(bytes.end(), p, p + sizeof r);
  }
  WriteBytes(path, bytes);
}

// Reads the count in host byte order and copies record i from offset 4 + i * sizeof(Record). It
// stops at the count or at the first record that would run past the end, so a count of 5 over
// bytes for two records gives two; a negative count or a file under 4 bytes gives none.
template <class Record>
std::vector<Record> ReadList(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<Record> records;
  if (bytes.size() < 4) return records;
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), 4);
  for (std::int32_t i = 0; i < count && 4 + (i + 1) * sizeof(Record) <= bytes.size(); ++i) {
    Record r;
    std::memcpy(&r, bytes.data() + 4 + i * sizeof(Record), sizeof r);
    records.push_back(r);
  }
  return records;
}

}  // namespace

// Under 8 bits every byte is filled; under 16 bits only whole pairs are, so with an odd byte count
// the last byte stays 0.
std::vector<std::uint8_t> LoudSamples(int bits, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes);
  if (bits == 8) {
    for (std::size_t i = 0; i < bytes; ++i) {
      // 1 + (i * 37) % 254 lies in 1..254: i = 0 gives 1, i = 1 gives 38.
      const auto v = static_cast<std::uint8_t>(1 + (i * 37) % 254);
      // 128 is the 8-bit silence level, reached when (i * 37) % 254 is 127, so it is moved to 129.
      out[i] = v == 128 ? 129 : v;
    }
    return out;
  }
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    // Each sample is bits 15 to 30 of the sample index times a large odd constant, which scatters
    // neighbouring samples over the whole range; the cast to int16 turns the upper half negative.
    auto v = static_cast<std::int16_t>(((i / 2) * 2654435761u >> 15) & 0xFFFF);
    // Index 0 always gives 0, and any zero would read as silence, so it becomes 1.
    if (v == 0) v = 1;
    std::memcpy(&out[i], &v, 2);
  }
  return out;
}

// The canonical header in order: RIFF tag and size, WAVE and fmt tags, a 16-byte format chunk,
// then the data tag, its size and the samples.
std::string WriteWav(const std::string& path, int rate, int channels, int bits,
                     const std::vector<std::uint8_t>& samples, int formatTag) {
  std::vector<std::uint8_t> bytes;
  PutText(bytes, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the samples, so
  // 1000 sample bytes give 1036.
  PutLe(bytes, static_cast<std::uint32_t>(samples.size() + 36), 4);
  PutText(bytes, "WAVEfmt ");
  PutLe(bytes, 16, 4);
  // The tag is written as given; no other field depends on it.
  PutLe(bytes, static_cast<std::uint32_t>(formatTag), 2);
  PutLe(bytes, static_cast<std::uint32_t>(channels), 2);
  PutLe(bytes, static_cast<std::uint32_t>(rate), 4);
  // Byte rate is rate * channels * bits / 8: 44100 Hz stereo 16-bit gives 176400, and the block
  // align below gives 2 * 16 / 8 = 4.
  PutLe(bytes, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  PutLe(bytes, static_cast<std::uint32_t>(channels * bits / 8), 2);
  PutLe(bytes, static_cast<std::uint32_t>(bits), 2);
  PutText(bytes, "data");
  PutLe(bytes, static_cast<std::uint32_t>(samples.size()), 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  WriteBytes(path, bytes);
  return path;
}

// Synthesises a 440 Hz sine of `seconds` as a 16-bit WAV beside the target, with soxEffects after
// the synth, then lame encodes it; && keeps lame from running when sox failed.
bool MakeMp3(const std::string& path, double seconds, int rate, int channels, const std::string& lameOptions,
             const std::string& soxEffects) {
  const std::string wav = path + ".tone.wav";
  const bool made = Run("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" +
                        wav + "' synth " + std::to_string(seconds) + " sine 440 " + soxEffects) &&
                    Run("lame --quiet " + lameOptions + " '" + wav + "' '" + path + "'");
  // The temporary WAV is removed whether or not either step worked.
  std::remove(wav.c_str());
  return made;
}

bool MakeLongMp3(const std::string& path, int minutes, int rate, int channels, const std::string& lameOptions) {
  constexpr int kPieceSeconds = 10;
  const std::string piece = path + ".piece.mp3";
  // "-t" is added so lame leaves out its tag frame, which would otherwise repeat inside every
  // copied piece.
  if (!MakeMp3(piece, kPieceSeconds, rate, channels, lameOptions + " -t")) return false;
  const std::vector<std::uint8_t> bytes = ReadBytes(piece);
  std::remove(piece.c_str());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // minutes * 60 / 10 copies: 3 minutes give 18 pieces, and 0 minutes gives an empty file that
  // still returns true when the piece was made.
  for (int i = 0; i < minutes * 60 / kPieceSeconds; ++i) {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Fails when the piece could not be read or any write failed.
  return !bytes.empty() && out.good();
}

// `format` goes into the command unquoted, so it can carry several sox options, such as an
// encoding and a sample size.
bool MakeSoxWav(const std::string& path, const std::string& format) {
  return Run("sox -R -n -r 44100 -c 2 " + format + " '" + path + "' synth 1 sine 440");
}

// The five built layouts all hold `samples` as 8000 Hz mono 16-bit; the piped form holds sox's own
// tone instead, read back from its file.
std::vector<WavForm> WriteWavForms(const std::string& folder, const std::vector<std::uint8_t>& samples) {
  using wavbytes::Riff;
  const wavbytes::Chunk format = wavbytes::Format(8000, 1, 16);
  const wavbytes::Chunk data = wavbytes::Data(samples);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } forms[] = {
      {"the data before the format, a tag list after it", Riff({data, format, wavbytes::List(31)})},
      {"odd tag lists with their pad bytes before the format and the data",
       Riff({wavbytes::List(9), format, wavbytes::List(7), data})},
      {"an 18-byte format chunk", Riff({wavbytes::Format(8000, 1, 16, 2), data})},
      {"streamed, sizes 0", Riff({format, wavbytes::Data(samples, 0)}, 0)},
      {"streamed, sizes all ones", Riff({format, wavbytes::Data(samples, 0xFFFFFFFF)}, 0xFFFFFFFF)},
  };
  std::vector<WavForm> out;
  for (const auto& f : forms) {
    // Each form goes to formN.wav, N being its place in the output list.
    const std::string path = folder + "/form" + std::to_string(out.size()) + ".wav";
    WriteBytes(path, f.bytes);
    std::uint32_t riff = 0;
    // The RIFF size sits at bytes 4 to 7 of every form.
    std::memcpy(&riff, f.bytes.data() + 4, 4);
    // A size left unset counts what the file holds.
    if (riff == 0 || riff == 0xFFFFFFFF) riff = static_cast<std::uint32_t>(f.bytes.size() - 8);
    out.push_back({f.name, path, riff, samples});
  }
  const std::string piped = folder + "/piped.wav";
  // 8000 Hz mono 16-bit is 16000 bytes a second, so 32000 sample bytes ask sox for 2 seconds.
  const double seconds = static_cast<double>(samples.size()) / 16000;
  // sox writes to standard output and tee stores that stream, so the file keeps the header sox
  // writes when its output is a pipe.
  if (Run("sox -R -n -r 8000 -c 1 -b 16 -t wav - synth " + std::to_string(seconds) + " sine 440 | tee '" + piped + "'")) {
    const std::vector<std::uint8_t> bytes = ReadBytes(piped);
    // The samples are taken from byte 44 on and the RIFF size is the file length minus 8; a
    // missing sox or a file of no more than a header leaves this form out.
    if (bytes.size() > 44) {
      out.push_back({"as sox writes to a pipe", piped, static_cast<std::uint32_t>(bytes.size() - 8),
                     std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end())});
    }
  }
  return out;
}

namespace {

// The clip's analysis files reserved in the folder under a time of that minute.
void ReserveFilesOf(ClipRecord& record, const std::string& folder, int minute, bool wav) {
  // Fields not set here, such as seconds and milliseconds, stay zero from the value
  // initialisation; only the minute changes between calls.
  SYSTEMTIME time{};
  time.wYear = 2026;
  time.wMonth = 1;
  time.wDay = 1;
  time.wHour = 9;
  time.wMinute = static_cast<WORD>(minute);
  ClipFilePaths files;
  // A WAV clip passes (true, false) and an MP3 clip (false, true); a failed reservation is
  // recorded, but the paths are still copied.
  EXPECT_TRUE(ReserveClipFiles(folder, time, wav, !wav, &files));
  // snprintf with "%s" copies at most the array size minus one and always ends with a NUL, so an
  // overlong path is cut short.
  std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s", files.peakIndex.c_str());
  std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s", files.pcmCache.c_str());
}

}  // namespace

// Header read, record fill, reservation, preparation and scan run in that order, each using the
// record the earlier steps filled; a failed expectation marks the test, but the record is still
// returned.
ClipRecord ScanWavInto(const std::string& folder, const std::string& wav, int minute) {
  ClipRecord record{};
  PcmWaveFormat format{};
  // The return value is used as the RIFF size for the fill, and anything not above 10 fails the
  // expectation.
  const int riff = ReadWavHeader(wav.c_str(), &format);
  EXPECT_GT(riff, 10);
  EXPECT_TRUE(FillWavClipRecord(record, wav.c_str(), format, static_cast<std::uint32_t>(riff)));
  ReserveFilesOf(record, folder, minute, true);
  ClipScanState state;
  EXPECT_TRUE(PrepareWavScan(state, record));
  EXPECT_EQ(ScanWavClip(state), 0);
  EXPECT_TRUE(state.written);
  return record;
}

// Same order as ScanWavInto: the file facts feed the record, the separately read first frame feeds
// the scan preparation, and the tag info is left empty.
ClipRecord ScanMp3Into(const std::string& folder, const std::string& mp3, int minute) {
  ClipRecord record{};
  Mp3FileFacts facts;
  Mp3FirstFrame first;
  EXPECT_EQ(ReadMp3FileFacts(mp3.c_str(), &facts), 0);
  EXPECT_TRUE(FillMp3ClipRecord(record, mp3.c_str(), facts, Id3TagInfo{}, false));
  EXPECT_EQ(ReadMp3FirstFrame(mp3.c_str(), &first), 0);
  ReserveFilesOf(record, folder, minute, false);
  ClipScanState state;
  EXPECT_TRUE(PrepareMp3Scan(state, record, first));
  EXPECT_EQ(ScanMp3Clip(state), 0);
  EXPECT_TRUE(state.written);
  return record;
}

TrackSnapshot ShownTrack(const ClipRecord& record) {
  TrackSnapshot t;
  ClipTrack track;
  // An index that cannot be loaded gives a default snapshot with no blocks.
  if (!LoadClipTrack(record, &track)) return t;
  // A WAV clip's PCM is loaded from the WAV file through the index; other kinds keep the PCM that
  // LoadClipTrack loaded.
  if (record.kind == kClipWav) LoadWavClipPcm(record, track.index, &track.pcm);
  t.rate = record.sampleRate;
  t.channels = record.channels;
  t.seconds = record.seconds;
  // Count() is read before the offset tables are moved out, and pcmBytes is read before the PCM is
  // moved, since the moved-from sources may be left empty.
  t.count = track.index.Count();
  t.srcOffsets = std::move(track.index.srcOffsets);
  t.pcmOffsets = std::move(track.index.pcmOffsets);
  // PCM bytes per block, over 2 bytes a sample, over the channels: offsets 0 and 4608 in stereo
  // give 1152; fewer than two blocks or no channels give 0.
  t.samplesPerBlock = t.count > 1 && t.channels > 0 ? (t.pcmOffsets[1] - t.pcmOffsets[0]) / 2 / t.channels : 0;
  t.pcmBytes = static_cast<int>(track.pcm.size());
  t.pcm = std::move(track.pcm);
  // The last block index, so the whole track is selected; with no blocks this is -1.
  t.selEnd = t.count - 1;
  return t;
}

// These four helpers only fix the record type for WriteList and ReadList.
void WriteClipList(const std::string& path, const std::vector<ClipRecord>& records) {
  WriteList(path, records);
}

void WriteTextClipList(const std::string& path, const std::vector<TextClipRecord>& records) {
  WriteList(path, records);
}

std::vector<ClipRecord> ReadClipList(const std::string& path) {
  return ReadList<ClipRecord>(path);
}

std::vector<TextClipRecord> ReadTextClipList(const std::string& path) {
  return ReadList<TextClipRecord>(path);
}

// Fills the record from the real MP3's facts, then overrides the rate, channels, block count and
// length to match the handmade tables.
CraftedClip CraftMp3Clip(const std::string& folder, const std::string& name, const std::string& mp3Path, int rate,
                         int channels, const std::vector<std::int32_t>& pcmOffsets, const std::vector<std::uint8_t>& pcm) {
  CraftedClip clip;
  clip.pcmOffsets = pcmOffsets;
  clip.pcm = pcm;
  Mp3FileFacts facts;
  ReadMp3FileFacts(mp3Path.c_str(), &facts);
  FillMp3ClipRecord(clip.record, mp3Path.c_str(), facts, Id3TagInfo{}, true);
  clip.record.sampleRate = rate;
  clip.record.channels = channels;
  clip.record.frameCount = static_cast<std::int32_t>(pcmOffsets.size());
  // Whole seconds of 16-bit PCM, at least 1: 352800 bytes at 44100 Hz stereo give 2, and anything
  // under a second gives 1.
  clip.record.seconds = std::max(1, static_cast<int>(pcm.size()) / (rate * channels * 2));
  // Room for every block in what the record says the file can hold.
  clip.record.size = std::max<std::int32_t>(clip.record.size, static_cast<std::int32_t>((pcmOffsets.size() + 1) * 24));
  // The index and cache go to folder/dat/name.dat and folder/pcmdat/name.dat; create_directories
  // does nothing when a folder already exists.
  std::filesystem::create_directories(folder + "/dat");
  std::filesystem::create_directories(folder + "/pcmdat");
  const std::string index = folder + "/dat/" + name + ".dat";
  const std::string cache = folder + "/pcmdat/" + name + ".dat";
  std::strcpy(clip.record.peakIndexPath, index.c_str());
  std::strcpy(clip.record.pcmCachePath, cache.c_str());
  PeakIndex peaks;
  for (std::size_t b = 0; b < pcmOffsets.size(); ++b) {
    // Block b gets source offset b * 100, its given PCM offset, a first peak of 1000 + b % 500,
    // and a second peak of 800 with more than one channel or 0 in mono: block 3 gives 300 and
    // 1003.
    peaks.Append(static_cast<std::int32_t>(b * 100), pcmOffsets[b], static_cast<std::int16_t>(1000 + b % 500),
                 static_cast<std::int16_t>(channels > 1 ? 800 : 0));
  }
  PeakIndexFile::Write(index.c_str(), peaks);
  PcmCacheFile file;
  // The cache is made by Create, one Append of all the PCM, and Close, in that order.
  file.Create(cache.c_str());
  file.Append(pcm.data(), pcm.size());
  file.Close();
  return clip;
}

// Only whole pairs are kept: 5 bytes give 2 samples and the fifth byte is dropped; bytes are read
// in host order.
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> out(bytes.size() / 2);
  // Nothing played leaves both empty, and memcpy takes no null pointer even for no bytes.
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// Keeps the nonzero samples in their order, and reserving the full size means at most one
// allocation.
std::vector<std::int16_t> WithoutSilence(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> out;
  out.reserve(samples.size());
  for (std::int16_t s : samples) {
    if (s != 0) out.push_back(s);
  }
  return out;
}

}  // namespace cliptest
