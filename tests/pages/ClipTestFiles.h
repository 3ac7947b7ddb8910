// Audio files and clip lists for the clip page tests: WAV files whose samples are never silent (so
// what reaches the output can be told from the device's own silence), MP3 files made with LAME at
// test time, and list files written as another run of the program would have left them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/TrackSnapshot.h"
#include "clips/ClipRecord.h"

namespace cliptest {

// Sample bytes of a WAV clip: 16-bit samples spread over the whole range, or 8-bit ones; none is
// silence (0, or 128 for 8 bits).
std::vector<std::uint8_t> LoudSamples(int bits, std::size_t bytes);
// A canonical WAV file with `samples` behind its 44-byte header, as Python's wave module writes it
// (format tag 1, PCM; 3 is IEEE float); returns its path.
std::string WriteWav(const std::string& path, int rate, int channels, int bits,
                     const std::vector<std::uint8_t>& samples, int formatTag = 1);

// A sine tone, shaped by further sox effects when given, encoded by LAME with the options; false when
// sox or lame is missing.
bool MakeMp3(const std::string& path, double seconds, int rate, int channels, const std::string& lameOptions,
             const std::string& soxEffects = "");

// An MP3 of a tone `minutes` long: a ten-second piece LAME encodes without its tag frame, repeated,
// so a long file costs one short encoding. Its PCM is minutes * 60 * rate * channels * 2 bytes or
// more. False when sox or lame is missing.
bool MakeLongMp3(const std::string& path, int minutes, int rate, int channels, const std::string& lameOptions);

// A one-second sine tone as sox writes a WAV file in `format` (its options for the output's
// encoding and sample size); false when sox is missing.
bool MakeSoxWav(const std::string& path, const std::string& format);

// A WAV file in one of the layouts the clip pages take, holding `samples`: the chunks in another
// order than the plain header's, with pad bytes, or with the sizes a program writing to a pipe
// leaves; and sox's own output to a pipe, whose samples are read back from the file.
struct WavForm {
  std::string name;
  std::string path;
  std::uint32_t riffSize;  // what the RIFF chunk holds, as the list shows it
  std::vector<std::uint8_t> samples;
};
// Every form, 16-bit mono at 8000 Hz; sox's form only where sox runs.
std::vector<WavForm> WriteWavForms(const std::string& folder, const std::vector<std::uint8_t>& samples);

// An MP3 clip added as the pages add one: its analysis files reserved in the folder's "dat" and
// "pcmdat" under a time of that minute, and written by the scan. The record the list would hold.
ClipRecord ScanMp3Into(const std::string& folder, const std::string& mp3, int minute);
// A WAV clip added as the music page adds one: its peak index reserved and written likewise.
ClipRecord ScanWavInto(const std::string& folder, const std::string& wav, int minute);
// The track the music page shows for a listed clip: its block tables and its PCM (the cache's
// before its last block, or the WAV file's own samples) loaded as the page loads them, all of it
// selected; no blocks when its index cannot be read.
TrackSnapshot ShownTrack(const ClipRecord& record);

// A clip-list file as the program writes it.
void WriteClipList(const std::string& path, const std::vector<ClipRecord>& records);
void WriteTextClipList(const std::string& path, const std::vector<TextClipRecord>& records);
std::vector<ClipRecord> ReadClipList(const std::string& path);
std::vector<TextClipRecord> ReadTextClipList(const std::string& path);

// A listed clip whose peak index and PCM cache were written by hand: `blocks` blocks with the PCM
// offsets given, the cache holding `pcm` masked. The record names an MP3 file that exists.
struct CraftedClip {
  ClipRecord record{};
  std::vector<std::int32_t> pcmOffsets;
  std::vector<std::uint8_t> pcm;
};
CraftedClip CraftMp3Clip(const std::string& folder, const std::string& name, const std::string& mp3Path, int rate,
                         int channels, const std::vector<std::int32_t>& pcmOffsets, const std::vector<std::uint8_t>& pcm);

// 16-bit samples of raw little-endian bytes, and without the zero samples that silence is made of.
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes);
std::vector<std::int16_t> WithoutSilence(const std::vector<std::int16_t>& samples);

}  // namespace cliptest
