// Lays the voice over the music: fade-in, then per voice a crossfade in, the weighted middle and a
// crossfade out, music between voices, and the tail with its fade-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/PcmOps.h"

struct MixLayout {
  int rate = 44100;  // output rate and channels: the format of both tracks
  int channels = 2;
  int startSec = 6;
  int intervalSec = 10;
  int tailSec = 10;
  int repeats = 3;  // 0 or less: until the music ends
  MixGains gains;
  // The music's length as its page shows it, in whole seconds; -1 when not known. The music may run
  // on past it (a list reckons some files short), but the user meets the music as that long.
  int musicSeconds = -1;
};

// Whether the first voice goes at 0: the start time lies at or past the music's end, as its bytes
// hold it or as its page shows it.
bool FirstVoiceAtZero(std::size_t musicBytes, const MixLayout& layout);

// Mixes in place: the music becomes the mix, and the mix is its first `result` bytes.
// Lengths are taken in whole frames; a voice shorter than one second crossfades over half its
// length each way instead of half a second, so it is never dropped or read past its end.
// *placed (when given) becomes the number of times the voice was laid over the music.
std::size_t AssembleMix(std::span<std::uint8_t> music, std::span<const std::uint8_t> voice,
                        const MixLayout& layout, int* placed = nullptr);

// The least music, in bytes, that holds the first voice laid over it at the start time.
std::size_t MusicBytesForFirstVoice(std::size_t voiceBytes, const MixLayout& layout);

// The music, in bytes, that holds the first voice. Music that reaches past the start time and the
// voice holds it at the start time; music that ends at or before the start time has the voice at 0,
// and holds it there when it is longer than the voice (no such music where the voice is not shorter
// than the start time).
struct FirstVoiceNeed {
  std::size_t atStart = 0;                      // the least music with the voice at the start time
  std::size_t atZeroLeast = 0, atZeroMost = 0;  // with the voice at 0; none when least > most
};
FirstVoiceNeed MusicForFirstVoice(std::size_t voiceBytes, const MixLayout& layout);
