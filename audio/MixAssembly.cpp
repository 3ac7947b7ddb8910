#include "audio/MixAssembly.h"

#include <algorithm>

namespace {

// Byte positions below are whole frames, so every piece starts on a sample of the left channel.
struct Cursor {
  std::uint8_t* music;
  const std::uint8_t* voice;
  long t;         // music bytes
  long capacity;  // the mix buffer the layout is bounded by
  long k = 0;     // music position, equal to the mix position
  long l = 0;     // voice position

  std::int16_t* M() const { return reinterpret_cast<std::int16_t*>(music + k); }
  const std::int16_t* V() const { return reinterpret_cast<const std::int16_t*>(voice + l); }
};

long WholeFrames(long bytes, long frameBytes) {
  return bytes / frameBytes * frameBytes;
}

}  // namespace

bool FirstVoiceAtZero(std::size_t musicBytes, const MixLayout& layout) {
  const long frameBytes = 2L * std::max(layout.channels, 1);
  const long start = static_cast<long>(layout.startSec) * layout.rate * frameBytes;
  if (layout.musicSeconds >= 0 && layout.startSec >= layout.musicSeconds) return true;
  return start >= WholeFrames(static_cast<long>(musicBytes), frameBytes);
}

std::size_t MusicBytesForFirstVoice(std::size_t voiceBytes, const MixLayout& layout) {
  const long frameBytes = 2L * std::max(layout.channels, 1);
  const long second = static_cast<long>(layout.rate) * frameBytes;
  // The voice must end before the music does.
  return static_cast<std::size_t>(layout.startSec * second + WholeFrames(static_cast<long>(voiceBytes), frameBytes) +
                                  frameBytes);
}

FirstVoiceNeed MusicForFirstVoice(std::size_t voiceBytes, const MixLayout& layout) {
  const long frameBytes = 2L * std::max(layout.channels, 1);
  MixLayout atZero = layout;
  atZero.startSec = 0;
  return {MusicBytesForFirstVoice(voiceBytes, layout), MusicBytesForFirstVoice(voiceBytes, atZero),
          static_cast<std::size_t>(static_cast<long>(layout.startSec) * layout.rate * frameBytes)};
}

std::size_t AssembleMix(std::span<std::uint8_t> music, std::span<const std::uint8_t> voice,
                        const MixLayout& layout, int* placed) {
  int voices = 0;
  if (placed != nullptr) *placed = 0;
  const int c = layout.channels;
  if (c < 1 || layout.rate < 1) return 0;
  const long frameBytes = 2L * c;
  const long second = static_cast<long>(layout.rate) * c * 2;
  const long start = static_cast<long>(layout.startSec) * second;
  const long interval = static_cast<long>(layout.intervalSec) * second;
  const long tail = static_cast<long>(layout.tailSec) * second;
  const long v = WholeFrames(static_cast<long>(voice.size()), frameBytes);

  Cursor at{music.data(), voice.data(), WholeFrames(static_cast<long>(music.size()), frameBytes), 0};
  at.capacity = at.t * 3 / 2;
  if (v <= 0) return static_cast<std::size_t>(at.t);
  // Half a second each way, or half the voice when it is shorter than a second.
  const long x = std::min(WholeFrames(second / 2, frameBytes), WholeFrames(v / 2, frameBytes));
  const long middle = v - 2 * x;
  const MixGains& g = layout.gains;
  const auto done = [&](long bytes) {
    if (placed != nullptr) *placed = voices;
    return static_cast<std::size_t>(bytes);
  };
  const auto rest = [&] { return done(at.t); };
  const auto fadeOutToEnd = [&](long p) {
    FadeOut(at.M(), static_cast<int>(p), static_cast<int>(5 * second), c, g.left, g.right);
    return done(at.k + p);
  };

  if (!FirstVoiceAtZero(static_cast<std::size_t>(at.t), layout)) {
    FadeIn(at.M(), static_cast<int>(start), static_cast<int>(second), c, g.left, g.right);
    at.k = start;
  }
  for (;;) {
    at.l = 0;
    if (at.k + x >= at.t || at.k + v >= at.t || at.k + v >= at.capacity) return rest();
    CrossfadeIn(at.M(), at.V(), static_cast<int>(x), c, g);
    at.k += x;
    at.l += x;
    if (at.k + middle >= at.t || at.k + v >= at.capacity) return rest();
    MixOver(at.M(), at.V(), static_cast<int>(middle), c, g);
    at.k += middle;
    at.l += middle;
    ++voices;
    if (at.k + x >= at.t || at.k + v >= at.capacity) return rest();
    CrossfadeOut(at.M(), at.V(), static_cast<int>(x), c, g);
    at.k += x;
    if (layout.repeats > 0 && voices >= layout.repeats) return fadeOutToEnd(std::min(at.t - at.k, tail));
    if (at.k + interval < at.t && at.k + interval < at.capacity) {
      at.k += interval;
      continue;
    }
    return fadeOutToEnd(at.t - at.k);
  }
}
