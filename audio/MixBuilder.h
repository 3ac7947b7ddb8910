// Builds the output track of the mix page from the selected music and voice: both brought to the
// output format, the voice passed through the voice-adjust library and laid over the music.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "audio/MixAssembly.h"
#include "audio/MixConversion.h"

class Cvemopcmchange;

// The bound functions of the voice-adjust library that the builder calls.
struct VoiceAdjustHooks {
  std::function<int()> sampleRate;
  std::function<int()> channels;
  std::function<void(int rate, int channels)> init;
  std::function<void(std::uint8_t* pcm, int bytes)> change;
};

// Where the builder reports: status texts (as the program shows them) and the busy flag.
struct MixBuildReport {
  std::function<void(const std::string& text)> status;
  std::function<void(bool busy)> busy;
};

// Whether the voice a mix was built with is in it, and what music would hold it.
struct MixVoiceFit {
  bool given = false;    // a voice went into the build
  int placed = 0;        // times it was laid over the music
  int startSeconds = 0;  // the start time of the first voice
  // The start lies at or past the music's end as its page shows it (or as its bytes hold it), so
  // the first voice was laid at 0.
  bool startPastEnd = false;
  // Music its page shows as these whole seconds holds the first voice, with a block of the music to
  // spare (its page holds all of it but its last block): at least secondsAtStart, the voice at the
  // start time; or secondsAtZeroFrom to secondsAtZeroTo, up to the start time, the voice at 0 (0 to
  // 0: no such length).
  int secondsAtStart = 0;
  int secondsAtZeroFrom = 0, secondsAtZeroTo = 0;
  // The mix holds the music alone although a voice was given.
  bool Missing() const { return given && placed == 0; }
};

struct MixBuildResult {
  bool built = false;  // false: no usable music, the mix track stays as it is
  MixVoiceFit voice;
  std::vector<std::uint8_t> pcm;
  int rate = 0;
  int channels = 0;
  int seconds = 0;
  int samplesPerBlock = 0;  // 0: keep the mix track's own
};

// Bytes of one pass through the voice-adjust library: 50 ms of the voice, at most 8192 bytes,
// at least one frame.
int VoiceAdjustChunkBytes(int rate, int channels);

// Passes the voice through the library in chunks, initialising it first when its format differs.
void AdjustVoice(std::span<std::uint8_t> voice, const PcmFormat& format, const VoiceAdjustHooks& hooks);

// voice may be null (no voice view). The adjusted voice feeds the mix in both paths, so the
// user's voice adjustment is always heard in the result.
MixBuildResult BuildMix(const TrackSelection& music, const TrackSelection* voice, const OutputFormat& out,
                        const MixLayout& layout, Cvemopcmchange& converter, const VoiceAdjustHooks* adjust,
                        const MixBuildReport& report);

// Keeps builds apart from a running mix playback or encoding, which read the mix track: a build
// asked for during such a run waits and runs when the run has ended, so no request is lost.
class MixBuildGate {
 public:
  // True when the build may run now; otherwise it is remembered.
  bool Request(bool mixRunActive);
  // At the end of a mix run: true when a remembered build must run now.
  bool RunEnded();
  bool Pending() const { return m_pending; }

 private:
  bool m_pending = false;
};
