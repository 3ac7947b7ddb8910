/*
 * Turns what a file's analysis found into a clip record. StartRecord clears the record and stores
 * the path, then the MP3 or WAV filler sets the format fields, the derived counts and the tag
 * texts. The helpers work out an MP3 frame count and duration from its facts. WavBlockBytes sizes
 * a 1/50-second block, and FillWavClipRecord also uses it to refuse formats a scan cannot read.
 */
#include "clips/ClipRecordFill.h"

#include <cstring>

#include "audio/Mp3FileInfo.h"
#include "clips/ClipText.h"
#include "platform/media/MmSystem.h"

namespace {

// Upper bound of 1 MiB on one block; WavBlockBytes returns 0 above it.
constexpr long long kMaxWavBlockBytes = 1 << 20;

bool StartRecord(ClipRecord& record, const char* path) {
  // Clearing first leaves every field not set later at zero or empty: reserved, both analysis
  // paths, and fileTime for WAV.
  std::memset(&record, 0, sizeof record);
  // A cut path would name another file.
  if (path == nullptr || std::strlen(path) >= sizeof record.path) return false;
  CopyTextField(record.path, path);
  return true;
}

std::int32_t Mp3FrameCount(const Mp3FileFacts& f) {
  // VBR takes the frame count its header announces. CBR divides the file length by the first
  // frame's length, for example 4,170,000 bytes / 417 = 10,000 frames.
  if (f.vbrKind > 0) return f.vbrFrames;
  return f.frameLength > 0 ? static_cast<std::int32_t>(f.fileLength / static_cast<unsigned>(f.frameLength)) : 0;
}

std::int32_t Mp3Seconds(const Mp3FileFacts& f) {
  // VBR duration is frames × samples per frame / rate, for example 10,000 × 1152 / 44,100 = 261 s.
  // The product is formed in 64 bits so it cannot overflow.
  if (f.vbrKind > 0) {
    if (f.sampleRate <= 0) return 0;
    const std::uint64_t samples =
        std::uint64_t{static_cast<std::uint32_t>(f.vbrFrames)} * static_cast<std::uint32_t>(f.samplesPerFrame);
    return static_cast<std::int32_t>(samples / static_cast<std::uint32_t>(f.sampleRate));
  }
  if (f.bitrate <= 0) return 0;
  // CBR duration is bits / (kbit/s × 1024), for example 4,000,000 × 8 / (128 × 1024) = 244 s. A
  // zero or negative bitrate gives 0.
  return static_cast<std::int32_t>(std::uint64_t{f.fileLength} * 8 / (std::uint64_t{static_cast<unsigned>(f.bitrate)} * 1024));
}

}  // namespace

int ReadMp3FileFacts(const char* path, Mp3FileFacts* facts) {
  if (facts == nullptr) return -1;
  *facts = Mp3FileFacts{};
  return Mp3ReadFileInfo(path, &facts->bitrate, &facts->frameLength, &facts->sampleRate, &facts->channels,
                         &facts->channelMode, &facts->fileLength, facts->timeText, &facts->copyright,
                         &facts->original, &facts->vbrKind, &facts->samplesPerFrame, &facts->vbrFrames);
}

bool FillMp3ClipRecord(ClipRecord& record, const char* path, const Mp3FileFacts& facts, const Id3TagInfo& tag,
                       bool produced) {
  if (!StartRecord(record, path)) return false;
  record.sampleRate = facts.sampleRate;
  record.rateValue = facts.bitrate * 1024;
  record.channels = facts.channels;
  record.mode = facts.channelMode;
  record.size = static_cast<std::int32_t>(facts.fileLength);
  record.seconds = Mp3Seconds(facts);
  record.frameCount = Mp3FrameCount(facts);
  record.frameLength = facts.frameLength;
  CopyTextField(record.fileTime, facts.timeText);
  record.copyright = facts.copyright;
  record.original = facts.original;
  CopyTextField(record.title, TrimTrailingBlanks(tag.title.c_str()).c_str());
  CopyTextField(record.artist, TrimTrailingBlanks(tag.artist.c_str()).c_str());
  CopyTextField(record.album, TrimTrailingBlanks(tag.album.c_str()).c_str());
  CopyTextField(record.comment, TrimTrailingBlanks(tag.comment.c_str()).c_str());
  // Only the first four characters of the tag's year are kept.
  CopyTextField(record.year, tag.year.substr(0, 4).c_str());
  record.track = tag.track;
  record.genre = tag.genre;
  // A VBR kind of 0, 1 or 2 lands on kClipMp3Cbr, kClipMp3Vbri or kClipMp3Xing, which have the
  // same values.
  record.kind = produced ? kClipProduced : facts.vbrKind;
  return true;
}

int WavBlockBytes(int sampleRate, int channels, int bitsPerSample) {
  if (sampleRate <= 0 || channels < 1 || channels > 2 || bitsPerSample <= 0) return 0;
  // The rate is divided by 50 before the multiplication and truncates. For example, 44,100 Hz
  // stereo 16-bit gives 882 × 2 × 16 / 8 = 3528 bytes.
  const long long bytes = static_cast<long long>(sampleRate / 50) * channels * bitsPerSample / 8;
  // A header from outside must not size a read buffer beyond any real format.
  return bytes <= kMaxWavBlockBytes ? static_cast<int>(bytes) : 0;
}

bool FillWavClipRecord(ClipRecord& record, const char* path, const PcmWaveFormat& format, std::uint32_t riffSize) {
  if (!StartRecord(record, path)) return false;
  // 24-bit or float samples read as 16-bit ones are noise at full scale, and so is data whose block
  // align or byte rate says it is laid out otherwise than channels and bits do.
  const bool readable =
      format.wFormatTag == WAVE_FORMAT_PCM && (format.wBitsPerSample == 8 || format.wBitsPerSample == 16);
  // Expected block align is channels × bits / 8, for example 4 for stereo 16-bit. The byte rate
  // must then be rate × that, for example 44,100 × 4 = 176,400.
  const std::uint32_t blockAlign = std::uint32_t{format.nChannels} * format.wBitsPerSample / 8;
  const bool consistent = format.nBlockAlign == blockAlign &&
                          std::uint64_t{format.nAvgBytesPerSec} == std::uint64_t{format.nSamplesPerSec} * blockAlign;
  if (!readable || !consistent || format.nAvgBytesPerSec == 0 ||
      WavBlockBytes(static_cast<int>(format.nSamplesPerSec), format.nChannels, format.wBitsPerSample) <= 0) {
    // Cleared again so that a refused format leaves no path behind in the record.
    std::memset(&record, 0, sizeof record);
    return false;
  }
  record.sampleRate = static_cast<std::int32_t>(format.nSamplesPerSec);
  record.rateValue = static_cast<std::int32_t>(format.nAvgBytesPerSec);
  record.channels = format.nChannels;
  record.mode = format.wBitsPerSample;
  record.size = static_cast<std::int32_t>(riffSize);
  // The check above rules out a zero divisor here.
  record.seconds = static_cast<std::int32_t>(riffSize / format.nAvgBytesPerSec);
  record.copyright = kWavNoValue;
  record.original = kWavNoValue;
  CopyTextField(record.title, "WAV文件");
  record.track = kWavNoValue;
  record.genre = kWavNoValue;
  record.kind = kClipWav;
  return true;
}
