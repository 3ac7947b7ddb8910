// What the mix benchmarks share: a music track and a 3-second 44.1 kHz stereo voice, each held in
// memory with its block envelope and also written as WAV files for sox, and the mix layout both
// the builder and sox are given.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/MixBuilder.h"
#include "audio/PcmEnvelope.h"

namespace mixbench {

inline void WriteWav(const std::string& path, const std::vector<std::uint8_t>& pcm, int rate, int channels) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(pcm.size());
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1);
  u16(static_cast<std::uint16_t>(channels)), u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2)), u16(static_cast<std::uint16_t>(channels * 2)),
      u16(16);
  f.write("data", 4), u32(bytes), f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

struct Sources {
  Sources(std::vector<std::uint8_t> musicPcm, int musicRate, int musicChannels, std::vector<std::uint8_t> voicePcm)
      : music(std::move(musicPcm)),
        voice(std::move(voicePcm)),
        musicEnv(BuildPcmEnvelope(music, 1152, musicChannels)),
        voiceEnv(BuildPcmEnvelope(voice, 1152, 2)) {
    char dir[] = "/tmp/orv-mixbench-XXXXXX";
    folder = mkdtemp(dir) ? dir : "/tmp";
    WriteWav(folder + "/music.wav", music, musicRate, musicChannels);
    WriteWav(folder + "/voice.wav", voice, 44100, 2);
    musicSel = {music, musicEnv.pcmOffsets, musicEnv.blocks, 0, musicEnv.blocks - 1, {musicRate, musicChannels}, 1152};
    voiceSel = {voice, voiceEnv.pcmOffsets, voiceEnv.blocks, 0, voiceEnv.blocks - 1, {44100, 2}, 1152};
  }
  ~Sources() { std::system(("rm -rf '" + folder + "'").c_str()); }
  Sources(const Sources&) = delete;
  Sources& operator=(const Sources&) = delete;

  std::vector<std::uint8_t> music, voice;
  PcmEnvelope musicEnv, voiceEnv;
  TrackSelection musicSel, voiceSel;
  std::string folder;
};

// Music at half, voice at double, 80 % voice while it speaks; from second 6, every 10 seconds.
inline MixLayout Layout() {
  MixLayout layout;
  layout.startSec = 6;
  layout.intervalSec = 10;
  layout.tailSec = 10;
  layout.repeats = 0;
  layout.gains = MixGains{0.8, 0.5, 2.0, 1.0, 1.0};
  return layout;
}

}  // namespace mixbench
