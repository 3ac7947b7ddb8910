// What happens to a mix (its sources chosen or edited, a parameter or the output format changed,
// a run over it started or ended) and what the mix session decides on it.
#pragma once

enum class MixEvent {
  kMusicChosen,          // a music clip became the music
  kVoiceChosen,          // a voice became the voice, or the voice adjustment changed
  kCropEnded,            // an edit of the music's or the voice's selection ended
  kParameterChanged,     // a mix parameter changed
  kOutputFormatChanged,  // the settings were saved with an output format
  kSelectionMoved,       // a selection handle moved: nothing to do until the edit ends
  kRunStarted,           // a playback or an encoding began reading the mix
  kRunEnded,             // and ended
};

enum class MixDecision {
  kNone,           // nothing to do: a source is missing, nothing moved, or nothing was asked
  kRebuilt,        // the mix was built anew
  kRebuildWaits,   // a run reads the mix: the build runs when the run ends
  kVoiceAdjusted,  // there is no music: the voice only went through the voice adjustment
};

struct MixOutcome {
  MixDecision decision = MixDecision::kNone;
  // The parameters went into the settings: the music's and the voice's own players take the gains.
  bool gainsChanged = false;
  // The voice's block tables and levels were made anew from its samples: its view shows them.
  bool voiceTablesChanged = false;
};
