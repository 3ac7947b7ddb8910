#include "audio/MixBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int VoiceAdjustChunkBytes(int rate, int channels) {
  const int frame = 2 * std::max(channels, 1);
  return std::clamp(rate / 20 * channels * 2, frame, 8192);
}

void AdjustVoice(std::span<std::uint8_t> voice, const PcmFormat& format, const VoiceAdjustHooks& hooks) {
  if (voice.empty() || !hooks.change) return;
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
  if (voice != nullptr && voice->blocks > 1) {
    const auto voiceBytes = voice->Selected();
    std::vector<std::uint8_t> v0(voiceBytes.begin(), voiceBytes.end());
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
  if (!v.empty()) {
    const FirstVoiceNeed need = MusicForFirstVoice(v.size(), m.size(), format);
    m.resize(AssembleMix(m, v, format, &result.voice.placed));
    const std::size_t second = static_cast<std::size_t>(out.rate) * 2 * static_cast<std::size_t>(out.channels);
    result.voice.given = true;
    result.voice.startSeconds = layout.startSec;
    result.voice.fromZero = need.fromZero;
    result.voice.musicSecondsNeeded = static_cast<int>((need.musicBytes + second - 1) / second);
  }
  result.built = true;
  result.pcm = std::move(m);
  result.rate = out.rate;
  result.channels = out.channels;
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

bool MixBuildGate::RunEnded() {
  const bool run = m_pending;
  m_pending = false;
  return run;
}
