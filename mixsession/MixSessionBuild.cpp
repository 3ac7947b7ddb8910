// The session's builds: the music and voice selections become the mix, and the block tables of
// the mix and of the voice are made anew from their PCM.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/PcmEnvelope.h"
#include "mixsession/MixSession.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"

namespace {

VoiceAdjustHooks VoiceAdjustLibrary() {
  VoiceAdjustHooks hooks;
  if (!g_Brevix.change) return hooks;
  if (g_Brevix.get_sample) hooks.sampleRate = [] { return g_Brevix.get_sample(); };
  if (g_Brevix.get_ch) hooks.channels = [] { return g_Brevix.get_ch(); };
  if (g_Brevix.init) hooks.init = [](int rate, int channels) { g_Brevix.init(rate, channels, 0); };
  hooks.change = [](std::uint8_t* pcm, int bytes) { g_Brevix.change(reinterpret_cast<short*>(pcm), bytes, 0); };
  return hooks;
}

// Tables, levels and block count of a track from its own PCM; false when it has none. A track
// whose block count changes gets its whole length selected.
bool RebuildTables(MixTrack& t, int channels) {
  TrackSnapshot& track = t.track;
  const int pcmBytes = std::min(track.pcmBytes, static_cast<int>(track.pcm.size()));
  if (pcmBytes <= 1) return false;
  PcmEnvelope env = BuildPcmEnvelope(
      std::span<const std::uint8_t>(track.pcm.data(), static_cast<std::size_t>(pcmBytes)), track.samplesPerBlock,
      channels);
  const int previous = track.count;
  track.srcOffsets = std::move(env.srcOffsets);
  track.pcmOffsets = std::move(env.pcmOffsets);
  t.levelL = std::move(env.levelL);
  t.levelR = std::move(env.levelR);
  track.count = env.blocks;
  if (track.count != previous) {
    track.selStart = 0;
    track.selEnd = std::max(track.count - 1, 0);
  }
  return true;
}

}  // namespace

MixOutcome MixSession::BuildMixOutput() {
  MixOutcome outcome{MixDecision::kRebuilt};
  if (!music_ || music_->count < 1 || music_->pcm.empty()) {
    RebuildMixEnvelope();
    return outcome;
  }
  const TrackSelection musicSel = TrackSelection::Of(*music_);
  std::optional<TrackSelection> voiceSel;
  if (voice_ && voice_->track.count > 1) voiceSel = TrackSelection::Of(voice_->track);
  const OutputFormat out{g_nOutputRate, g_nOutputChannels, g_nMonoMode};
  const VoiceAdjustHooks adjust = VoiceAdjustLibrary();
  MixBuildResult result = BuildMix(musicSel, voiceSel ? &*voiceSel : nullptr, out, params_.Layout(), *converter_,
                                   &adjust, report_);
  // The voice's own tables follow its samples; its PCM stays unadjusted for its page.
  if (voice_) outcome.voiceTablesChanged = RebuildTables(*voice_, voice_->track.channels);
  if (result.built) {
    voiceFit_ = result.voice;
    builtMusic_ = {musicSel.shownSeconds, musicSel.part};
    builtWith_ = params_.Values();
    TrackSnapshot& mix = mix_.track;
    mix.pcm = std::move(result.pcm);
    mix.pcmBytes = static_cast<int>(mix.pcm.size());
    mix.rate = result.rate;
    mix.channels = result.channels;
    mix.seconds = result.seconds;
    if (result.samplesPerBlock > 0) mix.samplesPerBlock = result.samplesPerBlock;
  }
  RebuildMixEnvelope();
  return outcome;
}

void MixSession::RebuildMixEnvelope() {
  RebuildTables(mix_, g_nOutputChannels);
  mix_.track.selStart = 0;
  mix_.track.selEnd = std::max(mix_.track.count - 1, 0);
}

MixOutcome MixSession::ApplyVoiceAdjust() {
  MixOutcome outcome{MixDecision::kVoiceAdjusted};
  if (voice_->track.count > 1) {
    const TrackSelection sel = TrackSelection::Of(voice_->track);
    const auto bytes = sel.Selected();
    // The adjusted samples are not kept: the library's state follows the voice, its page plays
    // the voice as it was made.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    AdjustVoice(copy, sel.format, VoiceAdjustLibrary());
  }
  outcome.voiceTablesChanged = RebuildTables(*voice_, voice_->track.channels);
  return outcome;
}
