// The mix without its windows. It holds the mix parameters, the music and the voice as their pages
// show them, the mix built from them and the gate that keeps a build away from a run reading the
// mix, and decides on each event whether the mix is built again. Its pages show what it holds; the
// mix page's runs play and encode its mix. Everything runs on the thread that owns the windows.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "audio/MixBuilder.h"
#include "audio/TrackSnapshot.h"
#include "mixsession/MixEvents.h"
#include "mixsession/MixParameters.h"
#include "mixsession/MixTrack.h"

class Cvemopcmchange;

class MixSession {
 public:
  MixSession();
  ~MixSession();
  MixSession(const MixSession&) = delete;
  MixSession& operator=(const MixSession&) = delete;

  MixParameters& Parameters() { return params_; }
  const MixParameters& Parameters() const { return params_; }
  const MixSelections& StoredSelections() const { return stored_; }

  // The music and the voice as their pages show them now; a page without a track gives none.
  void SetSources(std::optional<TrackSnapshot> music, std::optional<TrackSnapshot> voice);
  // Where a build reports its status texts and its busy state.
  void SetReport(MixBuildReport report) { report_ = std::move(report); }

  // runClaimed: the mix page has claimed a run that has not yet reported its start; a build asked
  // for meanwhile waits as it does during the run.
  MixOutcome Handle(MixEvent event, bool runClaimed = false);

  // Builds now, or when the run reading the mix has ended (kRebuildWaits).
  MixOutcome RebuildMix(bool runClaimed = false);

  // Between kRunStarted and kRunEnded.
  bool RunActive() const { return running_; }
  bool BuildWaiting() const { return gate_.Pending(); }

  // The built mix, whole track selected; its buffers are shared with whoever shows, plays or
  // encodes it, and a new build replaces them.
  const MixTrack& Mix() const { return mix_; }
  // Whether the voice the mix was built with made it into the mix.
  const MixVoiceFit& VoiceFit() const { return voiceFit_; }
  // The music the mix was built with, as its page shows it: its length as the music list shows it,
  // or the whole seconds of the part selected.
  struct MusicLength {
    int seconds = 0;
    bool part = false;
  };
  const MusicLength& BuiltMusicLength() const { return builtMusic_; }
  // The mix holds what the parameters make of its sources: no build waits, and a mix with a voice
  // was built with the parameters as they are (unless a change of them builds nothing, the voice
  // being too short to count).
  bool MixFollowsParameters() const;
  // The voice with the tables the last build or adjustment made; null without a voice.
  const MixTrack* Voice() const { return voice_ ? &*voice_ : nullptr; }

 private:
  MixOutcome OnCropEnded(bool runClaimed);
  void StoreMusic();
  void StoreVoice();

  // The mix from the music and voice selections and the parameters (the voice's tables too);
  // then the mix's own tables from its PCM.
  MixOutcome BuildMixOutput();
  void RebuildMixEnvelope();
  // Only the voice through the voice adjustment (its library's state follows the voice), and its
  // tables anew.
  MixOutcome ApplyVoiceAdjust();

  MixParameters params_;
  std::optional<TrackSnapshot> music_;
  std::optional<MixTrack> voice_;
  MixSelections stored_;
  MixTrack mix_;
  MixVoiceFit voiceFit_;
  MusicLength builtMusic_;
  std::array<int, kMixParamCount> builtWith_{};
  MixBuildGate gate_;
  bool running_ = false;
  MixBuildReport report_;
  std::unique_ptr<Cvemopcmchange> converter_;
};
