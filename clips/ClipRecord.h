// The fixed-size records that describe one clip of a page's library, as stored in the clip-list
// files. Little-endian, no gaps; texts are zero-terminated code page 936 strings in fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>

// Clip kinds (ClipRecord::kind).
enum ClipKind : std::int32_t {
  kClipMp3Cbr = 0,
  kClipMp3Vbri = 1,
  kClipMp3Xing = 2,
  kClipProduced = 6,  // produced advertisements and voice clips
  kClipWav = 9,
};

// Header and tag fields of a WAV clip that carry no value.
constexpr std::int32_t kWavNoValue = 99;

struct ClipRecord {
  char path[512];           // the source file
  std::int32_t sampleRate;  // Hz
  std::int32_t rateValue;   // MP3: kbit/s x 1024; WAV: bytes per second
  std::int32_t channels;
  std::int32_t mode;        // MP3: channel mode 0 stereo .. 3 mono; WAV: bits per sample
  std::int32_t size;        // MP3: file length; WAV: RIFF chunk size
  std::int32_t seconds;     // duration in whole seconds
  std::int32_t frameCount;  // MP3 only
  std::int32_t frameLength; // MP3: length of the first frame
  char fileTime[40];        // "%4d-%02d-%02d %02d:%02d:%02d"; empty for WAV
  std::int32_t copyright;   // bit 3 of the fourth header byte (99 for WAV)
  std::int32_t original;    // bit 2 of the fourth header byte (99 for WAV)
  char title[32];
  char artist[32];
  char album[32];
  char comment[30];
  char year[10];
  std::int32_t track;
  std::int32_t genre;
  std::int32_t kind;        // ClipKind
  std::int32_t reserved;    // always written as 0
  char peakIndexPath[512];
  char pcmCachePath[512];
};

// A clip with the text that belongs to it (a produced advertisement's text).
struct TextClipRecord {
  ClipRecord clip;
  char text[2048];
};

static_assert(sizeof(ClipRecord) == 1768);
static_assert(sizeof(TextClipRecord) == 3816);
static_assert(offsetof(ClipRecord, sampleRate) == 512);
static_assert(offsetof(ClipRecord, rateValue) == 516);
static_assert(offsetof(ClipRecord, channels) == 520);
static_assert(offsetof(ClipRecord, mode) == 524);
static_assert(offsetof(ClipRecord, size) == 528);
static_assert(offsetof(ClipRecord, seconds) == 532);
static_assert(offsetof(ClipRecord, frameCount) == 536);
static_assert(offsetof(ClipRecord, frameLength) == 540);
static_assert(offsetof(ClipRecord, fileTime) == 544);
static_assert(offsetof(ClipRecord, copyright) == 584);
static_assert(offsetof(ClipRecord, original) == 588);
static_assert(offsetof(ClipRecord, title) == 592);
static_assert(offsetof(ClipRecord, artist) == 624);
static_assert(offsetof(ClipRecord, album) == 656);
static_assert(offsetof(ClipRecord, comment) == 688);
static_assert(offsetof(ClipRecord, year) == 718);
static_assert(offsetof(ClipRecord, track) == 728);
static_assert(offsetof(ClipRecord, genre) == 732);
static_assert(offsetof(ClipRecord, kind) == 736);
static_assert(offsetof(ClipRecord, reserved) == 740);
static_assert(offsetof(ClipRecord, peakIndexPath) == 744);
static_assert(offsetof(ClipRecord, pcmCachePath) == 1256);
static_assert(offsetof(TextClipRecord, text) == 1768);

// The clip part of either record.
inline ClipRecord& ClipOf(ClipRecord& record) { return record; }
inline ClipRecord& ClipOf(TextClipRecord& record) { return record.clip; }

// Ends every text field with a zero byte, so a record read from a file never runs past a field.
void TerminateTexts(ClipRecord& record);
void TerminateTexts(TextClipRecord& record);
