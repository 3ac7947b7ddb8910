#include "audio/PcmOps.h"

#include <cmath>

namespace {

int Frames(int bytes, int channels) {
  return channels > 0 && bytes > 0 ? bytes / channels / 2 : 0;
}

// Applies f(frame index, sample, output gain) to every sample.
template <typename F>
void ForEachSample(std::int16_t* pcm, int frames, int channels, double leftGain, double rightGain, F f) {
  for (int i = 0; i < frames; ++i) {
    std::int16_t* frame = pcm + static_cast<long>(i) * channels;
    frame[0] = ClipSample(f(i, 0, leftGain));
    if (channels > 1) frame[1] = ClipSample(f(i, 1, rightGain));
  }
}

// Shared body of both crossfades: a(i) is the voice's share of frame i.
template <typename Share>
void Crossfade(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g,
               Share share) {
  const int n = Frames(bytes, channels);
  ForEachSample(music, n, channels, g.left, g.right, [&](int i, int c, double gain) {
    const long at = static_cast<long>(i) * channels + c;
    const double a = share(i, n);
    const double m = music[at] * g.music;
    const double u = voice[at] * g.voice;
    return ((1 - a) * m + a * u) * gain;
  });
}

}  // namespace

std::int16_t ClipSample(double value) {
  if (value >= 32767) return 32767;
  if (value <= -32768) return -32768;
  return static_cast<std::int16_t>(std::trunc(value));
}

void FadeIn(std::int16_t* pcm, int bytes, int windowBytes, int channels, double leftGain, double rightGain) {
  const int n = Frames(bytes, channels);
  const int w = channels > 0 ? windowBytes / channels / 2 : 0;
  const bool windowed = w > 0 && w < n;
  ForEachSample(pcm, n, channels, leftGain, rightGain, [&](int i, int c, double gain) {
    double g;
    if (windowed)
      g = i > w ? 1.0 : static_cast<double>(i) / w;
    else
      g = static_cast<double>(i) / n;
    return pcm[static_cast<long>(i) * channels + c] * g * gain;
  });
}

void FadeOut(std::int16_t* pcm, int bytes, int windowBytes, int channels, double leftGain, double rightGain) {
  const int n = Frames(bytes, channels);
  const int w = channels > 0 ? windowBytes / channels / 2 : 0;
  const bool windowed = w > 0 && w < n;
  ForEachSample(pcm, n, channels, leftGain, rightGain, [&](int i, int c, double gain) {
    double g;
    if (windowed)
      g = i < n - w ? 1.0 : 1.0 - static_cast<double>(i - (n - w)) / w;
    else
      g = 1.0 - static_cast<double>(i) / n;
    return pcm[static_cast<long>(i) * channels + c] * g * gain;
  });
}

void CrossfadeIn(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g) {
  Crossfade(music, voice, bytes, channels, g, [](int i, int n) { return static_cast<double>(i) / n; });
}

void CrossfadeOut(std::int16_t* music, const std::int16_t* voice, int bytes, int channels,
                  const MixGains& g) {
  Crossfade(music, voice, bytes, channels, g, [](int i, int n) { return 1.0 - static_cast<double>(i) / n; });
}

void MixOver(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g) {
  const int n = Frames(bytes, channels);
  const double k = g.voiceWeight;
  const double full = static_cast<int>(std::pow(2.0, 15));
  ForEachSample(music, n, channels, g.left, g.right, [&](int i, int c, double gain) {
    const long at = static_cast<long>(i) * channels + c;
    const double m = music[at] * g.music;
    const double u = voice[at] * g.voice;
    const double a = (1 - k) * m + k * u;
    const double p = (1 - k) * m * u * k;
    return (m < 0 && u < 0) ? (a - p / (-32767)) * gain : (a - p / full) * gain;
  });
}
