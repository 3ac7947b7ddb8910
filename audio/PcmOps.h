// Fades, crossfades and the weighted mix of the mix builder, in place on interleaved 16-bit PCM.
// Sizes are bytes; frames = bytes / channels / 2. Left samples take the left gain, right samples
// the right gain; every result is clipped to the 16-bit range and truncated toward zero.
#pragma once

#include <cstdint>

struct MixGains {
  double voiceWeight = 1;  // k: the voice's share while it speaks
  double music = 1;
  double voice = 1;
  double left = 1;
  double right = 1;
};

void FadeIn(std::int16_t* pcm, int bytes, int windowBytes, int channels, double leftGain, double rightGain);
void FadeOut(std::int16_t* pcm, int bytes, int windowBytes, int channels, double leftGain, double rightGain);
// Music fades out as the voice fades in; the result replaces the music.
void CrossfadeIn(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g);
// The voice fades out as the music returns.
void CrossfadeOut(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g);
// Voice over music weighted by k, with the product term that keeps loud passages in range.
void MixOver(std::int16_t* music, const std::int16_t* voice, int bytes, int channels, const MixGains& g);

// Clips to -32768..32767, then truncates toward zero.
std::int16_t ClipSample(double value);
