// The session's rules: which events build the mix again, and which selections it keeps.
#include "mixsession/MixSession.h"

#include "pcmconvert/vemopcmchange.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"

namespace {

// A source counts for the mix when it is there with more than one block and more than one second.
bool Counts(const TrackSnapshot* t) { return t && t->count > 1 && t->seconds > 1; }

}  // namespace

MixSession::MixSession() : converter_(std::make_unique<Cvemopcmchange>()) {}

MixSession::~MixSession() = default;

void MixSession::SetSources(std::optional<TrackSnapshot> music, std::optional<TrackSnapshot> voice) {
  music_ = std::move(music);
  voice_.reset();
  if (voice) voice_ = MixTrack{std::move(*voice), {}, {}};
}

MixOutcome MixSession::Handle(MixEvent event, bool runClaimed) {
  const TrackSnapshot* music = music_ ? &*music_ : nullptr;
  switch (event) {
    case MixEvent::kMusicChosen:
      if (!Counts(music)) return {};
      StoreMusic();
      return RebuildMix(runClaimed);
    case MixEvent::kVoiceChosen: {
      if (!Counts(voice_ ? &voice_->track : nullptr)) return {};
      StoreVoice();
      if (!Counts(music)) return ApplyVoiceAdjust();
      const MixOutcome outcome = RebuildMix(runClaimed);
      // The build may have given the voice new tables and with them a new selection.
      StoreVoice();
      return outcome;
    }
    case MixEvent::kCropEnded: return Counts(music) ? OnCropEnded(runClaimed) : MixOutcome{};
    case MixEvent::kParameterChanged: {
      params_.StoreSettings();
      MixOutcome outcome;
      if (Counts(music) && Counts(voice_ ? &voice_->track : nullptr)) outcome = RebuildMix(runClaimed);
      outcome.gainsChanged = true;
      return outcome;
    }
    case MixEvent::kOutputFormatChanged: {
      if (!Counts(music)) return {};
      const MixOutcome outcome = RebuildMix(runClaimed);
      if (g_Telqua.init) g_Telqua.init(g_nOutputRate, g_nOutputChannels, 0);
      return outcome;
    }
    case MixEvent::kRunStarted: running_ = true; return {};
    case MixEvent::kRunEnded:
      running_ = false;
      return gate_.RunEnded() ? BuildMixOutput() : MixOutcome{};
    case MixEvent::kSelectionMoved: return {};
  }
  return {};
}

bool MixSession::MixFollowsParameters() const {
  if (gate_.Pending()) return false;
  if (!voiceFit_.given || !Counts(voice_ ? &voice_->track : nullptr)) return true;
  return builtWith_ == params_.Values();
}

// The music counts. With a voice that counts, both selections are compared; without one, only
// the music's.
MixOutcome MixSession::OnCropEnded(bool runClaimed) {
  const TrackSnapshot& music = *music_;
  const bool musicSame = stored_.musicStart == music.selStart && stored_.musicEnd == music.selEnd;
  MixOutcome outcome;
  if (Counts(voice_ ? &voice_->track : nullptr)) {
    const TrackSnapshot& voice = voice_->track;
    if (musicSame && stored_.voiceStart == voice.selStart && stored_.voiceEnd == voice.selEnd) return outcome;
    outcome = RebuildMix(runClaimed);
    StoreMusic();
    StoreVoice();
    return outcome;
  }
  if (!musicSame) outcome = RebuildMix(runClaimed);
  StoreMusic();
  return outcome;
}

void MixSession::StoreMusic() {
  stored_.musicStart = music_->selStart;
  stored_.musicEnd = music_->selEnd;
}

void MixSession::StoreVoice() {
  stored_.voiceStart = voice_->track.selStart;
  stored_.voiceEnd = voice_->track.selEnd;
}

// While a run plays or encodes the mix, the build waits for the run's end: the run reads the
// track a build would replace.
MixOutcome MixSession::RebuildMix(bool runClaimed) {
  if (!gate_.Request(running_ || runClaimed)) return {MixDecision::kRebuildWaits};
  return BuildMixOutput();
}
