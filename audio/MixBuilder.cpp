/*
 * Builds the mix track. BuildMix copies the selected music, or converts it when its rate or
 * channel count differs from the output. It then runs a private copy of the selected voice through
 * the voice-adjust hooks, converts that copy when needed, and hands both to AssembleMix.
 * Conversions go through Convert, which brackets ConvertSelection with the busy flag and wires
 * status texts in through ProgressTexts. VoiceFitOf turns byte counts into the whole-second music
 * lengths that would hold the first voice. MixBuildGate is a one-flag latch that holds back a
 * build asked for during a mix run until RunEnded hands it out.
 */
#include "audio/MixBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Aims at 50 ms of 16-bit PCM: rate/20 frames times channels times 2 bytes, clamped between one
// frame and 8192. Example: 44100 Hz stereo gives 2205*2*2 = 8820, clamped to 8192, while 8000 Hz
// mono gives 400*1*2 = 800. A rate under 20 divides to 0, so the clamp lifts it to one frame. A
// channel count below 1 still gives a two-byte floor.
int VoiceAdjustChunkBytes(int rate, int channels) {
  const int frame = 2 * std::max(channels, 1);
  return std::clamp(rate / 20 * channels * 2, frame, 8192);
}

void AdjustVoice(std::span<std::uint8_t> voice, const PcmFormat& format, const VoiceAdjustHooks& hooks) {
  if (voice.empty() || !hooks.change) return;
  // Reinitialises the library only when all three optional hooks exist and it reports a format
  // other than the voice's own. A library already set to this format keeps its state.
  if (hooks.init && hooks.sampleRate && hooks.channels &&
      (hooks.sampleRate() != format.rate || hooks.channels() != format.channels))
    hooks.init(format.rate, format.channels);
  const size_t chunk = static_cast<size_t>(VoiceAdjustChunkBytes(format.rate, format.channels));
  std::vector<std::uint8_t> buffer(chunk);
  size_t at = 0;
  const auto pass = [&](size_t bytes) {
    std::memcpy(buffer.data(), voice.data() + at, bytes);
    hooks.change(buffer.data(), static_cast<int>(bytes));
    std::memcpy(voice.data() + at, buffer.data(), bytes);
    at += bytes;
  };
  while (at + chunk < voice.size()) pass(chunk);
  pass(voice.size() - at);
}

namespace {

bool SameFormat(const PcmFormat& f, const OutputFormat& out) {
  return f.rate == out.rate && f.channels == out.channels;
}

// Status texts of the music run (music = true) or of the voice run.
ConversionProgress ProgressTexts(const MixBuildReport& report, bool music) {
  ConversionProgress progress;
  if (!report.status) return progress;
  progress.step = [&report, music](int i, int total) {
    char text[128];
    if (music)
      std::snprintf(text, sizeof text, "正在进行MP3伴音的转换，请等待  %d/%d", i, total);
    else
      std::snprintf(text, sizeof text, "广告制作声音的转换，请等待  %d/%d", i, total);
    report.status(text);
  };
  progress.finished = [&report, music] { report.status(music ? "MP3伴音的转换结束" : "制作声音的转换结束"); };
  return progress;
}

std::vector<std::uint8_t> Convert(Cvemopcmchange& converter, std::span<const std::uint8_t> selected,
                                  const TrackSelection& track, const OutputFormat& out,
                                  const MixBuildReport& report, const ConversionProgress& progress,
                                  int& samplesPerBlock) {
  if (report.busy) report.busy(true);
  ConvertedPcm converted = ConvertSelection(converter, selected, track, out, progress);
  if (report.busy) report.busy(false);
  samplesPerBlock = converted.samplesPerBlock;
  return std::move(converted.pcm);
}

// What music holds a voice of voiceBytes, in whole seconds, beside music of musicBytes (both in the
// output format).
MixVoiceFit VoiceFitOf(std::size_t voiceBytes, std::size_t musicBytes, const TrackSelection& music,
                       const MixLayout& format) {
  const std::size_t frame = static_cast<std::size_t>(format.channels) * 2;
  const std::size_t second = static_cast<std::size_t>(format.rate) * frame;
  // A block of the music in the output's frames, rounded up.
  const std::size_t block =
      music.samplesPerBlock > 0 && music.format.rate > 0
          ? (static_cast<std::size_t>(music.samplesPerBlock) * static_cast<std::size_t>(format.rate) +
             static_cast<std::size_t>(music.format.rate) - 1) /
                static_cast<std::size_t>(music.format.rate) * frame
          : 0;
  // Rounds a byte count plus one spare block up to whole seconds. Example: second 176400 and block
  // 4608 turn 176400 bytes into (176400+4608+176399)/176400 = 2.
  const auto seconds = [&](std::size_t bytes) {
    return static_cast<int>((bytes + block + second - 1) / second);
  };
  const FirstVoiceNeed need = MusicForFirstVoice(voiceBytes, format);
  MixVoiceFit fit;
  fit.given = true;
  fit.startSeconds = format.startSec;
  fit.startPastEnd = FirstVoiceAtZero(musicBytes, format);
  fit.secondsAtStart = seconds(need.atStart);
  // Music shown as long as the start at most has the voice at 0, however far past it the file runs.
  // Where no length is shown, only music that ends before the start does: one shown in whole
  // seconds may run on nearly a second, so the lengths keep a second to spare.
  const int from = seconds(need.atZeroLeast);
  int to = format.startSec;
  // When atZeroLeast exceeds atZeroMost, to becomes 0, which leaves the range empty or 0 to 0.
  if (format.musicSeconds < 0) to = need.atZeroLeast <= need.atZeroMost ? format.startSec - 1 : 0;
  if (from <= to) {
    fit.secondsAtZeroFrom = from;
    fit.secondsAtZeroTo = to;
  }
  return fit;
}

}  // namespace

MixBuildResult BuildMix(const TrackSelection& music, const TrackSelection* voice, const OutputFormat& out,
                        const MixLayout& layout, Cvemopcmchange& converter, const VoiceAdjustHooks* adjust,
                        const MixBuildReport& report) {
  MixBuildResult result;
  if (music.blocks < 1 || music.pcm.empty()) return result;
  const auto musicBytes = music.Selected();
  if (musicBytes.empty() || out.rate < 1 || out.channels < 1) return result;

  std::vector<std::uint8_t> m;
  if (SameFormat(music.format, out)) {
    m.assign(musicBytes.begin(), musicBytes.end());
    result.samplesPerBlock = music.samplesPerBlock;
  } else {
    int spb = 0;
    m = Convert(converter, musicBytes, music, out, report, ProgressTexts(report, true), spb);
    result.samplesPerBlock = spb > 0 ? spb : music.samplesPerBlock;
  }

  std::vector<std::uint8_t> v;
  // The voice is used only when it has at least two blocks; otherwise v stays empty and the music
  // is returned alone.
  if (voice != nullptr && voice->blocks > 1) {
    const auto voiceBytes = voice->Selected();
    std::vector<std::uint8_t> v0(voiceBytes.begin(), voiceBytes.end());
    // Adjustment runs before any conversion, so the hooks see the voice's source rate and
    // channels.
    if (!v0.empty() && adjust != nullptr) AdjustVoice(v0, voice->format, *adjust);
    if (!v0.empty() && SameFormat(voice->format, out)) {
      v = std::move(v0);
      if (result.samplesPerBlock < 1) result.samplesPerBlock = voice->samplesPerBlock;
    } else if (!v0.empty()) {
      int spb = 0;
      v = Convert(converter, v0, *voice, out, report, ProgressTexts(report, false), spb);
      if (result.samplesPerBlock < 1 && spb > 0) result.samplesPerBlock = spb;
    }
  }

  MixLayout format = layout;
  format.rate = out.rate;
  format.channels = out.channels;
  format.musicSeconds = music.shownSeconds;
  if (!v.empty()) {
    result.voice = VoiceFitOf(v.size(), m.size(), music, format);
    m.resize(AssembleMix(m, v, format, &result.voice.placed));
  }
  result.built = true;
  result.pcm = std::move(m);
  result.rate = out.rate;
  result.channels = out.channels;
  // Whole seconds of 16-bit output, rounded down. Example: 1,000,000 bytes at 44100 Hz stereo give
  // 1000000/176400 = 5.
  result.seconds = static_cast<int>(result.pcm.size() / (static_cast<size_t>(out.rate) * 2 * out.channels));
  return result;
}

bool MixBuildGate::Request(bool mixRunActive) {
  if (!mixRunActive) {
    m_pending = false;
    return true;
  }
  m_pending = true;
  return false;
}

// Returns and clears the latch, so any number of requests made during one run yield a single
// build.
bool MixBuildGate::RunEnded() {
  const bool run = m_pending;
  m_pending = false;
  return run;
}
