// A host of the effects library as a whole process: loads it, switches on the named effects through its
// exports and streams a 16-bit stereo WAV file through it in blocks of 2048 frames, as sox streams, the
// output thrown away. The process's CPU time beside sox's on the same file is the comparison that
// stream_vs_sox.py makes; loading the library is part of it, as for any host.
//
//   fxstream --write FILE SECONDS [tones|music]
//                                      writes a test signal: tones and noise (the default), or something
//                                      like music (melody, square-wave bass, pink-noise drums)
//   fxstream LIBRARY FILE EFFECT...    streams FILE through the effects (names below, or "all")
//   fxstream --load LIBRARY            loads any library and nothing more
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "telqua/engine/FxSettingsRecord.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = 2048;

const char* const kNames[17] = {"all",     "equalizer", "compressor", "pitch",  "distortion", "overdrive",
                                "tremolo", "echo",      "flanger",    "phaser", "noisegate",  "chorus",
                                "reverb",  "wawa",      "superbass",  "invert", "vibrato"};

struct WavHeader {
  char riff[4];
  std::uint32_t riffSize;
  char wave[8];
  std::uint32_t fmtSize;
  std::uint16_t format, channels;
  std::uint32_t rate, byteRate;
  std::uint16_t align, bits;
  char data[4];
  std::uint32_t dataSize;
};
static_assert(sizeof(WavHeader) == 44);

// Fills frames [at, at + n) of the named signal into block (interleaved stereo).
using Signal = void (*)(std::uint32_t at, std::uint32_t n, std::int16_t* block);

std::int16_t Clip(double v) {
  return static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

unsigned Next(unsigned& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed;
}

// Tones and a little noise, the in-process benchmark's signal: enough to keep every effect busy.
void Tones(std::uint32_t at, std::uint32_t n, std::int16_t* block) {
  static unsigned seed = 1;
  for (std::uint32_t j = 0; j < n; ++j) {
    const double t = static_cast<double>(at + j) / kRate;
    const double noise = ((Next(seed) >> 16) & 0x7FFF) / 32768.0 - 0.5;
    const double v = 6000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1375 * t) +
                     2000 * std::sin(2 * M_PI * 5100 * t) + 1500 * noise;
    block[2 * j] = static_cast<std::int16_t>(v);
    block[2 * j + 1] = static_cast<std::int16_t>(0.8 * v);
  }
}

// Something like music: a melody of plucked notes, a square-wave bass line and pink-noise drums on a
// beat, each panned its own way, louder and quieter bars in turn.
void Music(std::uint32_t at, std::uint32_t n, std::int16_t* block) {
  static const double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
  static const double kBass[] = {65.41, 49.00, 55.00, 43.65};
  static unsigned seed = 5;
  static double pink[7] = {};
  static double melodyPhase = 0, bassPhase = 0;
  static int note = 0;
  for (std::uint32_t j = 0; j < n; ++j) {
    const std::uint32_t f = at + j;
    const double t = static_cast<double>(f) / kRate;
    // Notes of a quarter second, beats of half a second.
    const std::uint32_t noteLength = kRate / 4, beat = kRate / 2;
    if (f % noteLength == 0) note = static_cast<int>((Next(seed) >> 16) % 8);
    const double sinceNote = static_cast<double>(f % noteLength) / kRate;
    melodyPhase += kScale[note] / kRate;
    melodyPhase -= std::floor(melodyPhase);
    const double pluck = std::exp(-6 * sinceNote) * std::min(1.0, sinceNote * 400);
    const double melody = pluck * (std::sin(2 * M_PI * melodyPhase) + 0.4 * std::sin(4 * M_PI * melodyPhase) +
                                   0.2 * std::sin(6 * M_PI * melodyPhase));
    bassPhase += kBass[(f / (4 * beat)) % 4] / kRate;
    bassPhase -= std::floor(bassPhase);
    const double bass = bassPhase < 0.5 ? 1 : -1;
    // Pink noise (a sum of one-pole filters over white noise), struck on each beat and off-beat.
    const double white = ((Next(seed) >> 16) & 0x7FFF) / 16384.0 - 1;
    pink[0] = 0.99886 * pink[0] + white * 0.0555179;
    pink[1] = 0.99332 * pink[1] + white * 0.0750759;
    pink[2] = 0.96900 * pink[2] + white * 0.1538520;
    pink[3] = 0.86650 * pink[3] + white * 0.3104856;
    pink[4] = 0.55000 * pink[4] + white * 0.5329522;
    pink[5] = -0.7616 * pink[5] - white * 0.0168980;
    const double p =
        (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + white * 0.5362) / 5;
    pink[6] = white * 0.115926;
    const double sinceHit = static_cast<double>(f % (beat / 2)) / kRate;
    const double drums = p * (0.08 + std::exp(-(f % beat < beat / 2 ? 12 : 30) * sinceHit));
    const double bar = (f / (8 * beat)) % 4 == 3 ? 0.35 : 1.0;
    const double left =
        bar * (7000 * melody + 2500 * bass + 6000 * drums) + 300 * std::sin(2 * M_PI * 0.1 * t);
    const double right = bar * (4000 * melody + 2500 * bass + 8000 * drums);
    block[2 * j] = Clip(left);
    block[2 * j + 1] = Clip(right);
  }
}

int Write(const char* path, int seconds, Signal signal) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  const std::uint32_t frames = static_cast<std::uint32_t>(kRate) * static_cast<std::uint32_t>(seconds);
  const WavHeader h = {{'R', 'I', 'F', 'F'}, 36 + frames * 4, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, 16, 1, 2,
                       kRate, kRate * 4, 4, 16, {'d', 'a', 't', 'a'}, frames * 4};
  std::fwrite(&h, sizeof(h), 1, f);
  std::vector<std::int16_t> block(2 * kBlockFrames);
  for (std::uint32_t at = 0; at < frames; at += kBlockFrames) {
    const std::uint32_t n = frames - at < kBlockFrames ? frames - at : kBlockFrames;
    signal(at, n, block.data());
    std::fwrite(block.data(), 4, n, f);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int EffectId(const char* name) {
  for (int id = 0; id <= 16; ++id)
    if (std::strcmp(name, kNames[id]) == 0) return id;
  return -1;
}

template <typename F>
F Symbol(void* lib, const char* name) {
  return reinterpret_cast<F>(dlsym(lib, name));
}

int Stream(const char* library, const char* path, char** effects, int count) {
  void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto begin = Symbol<void (*)()>(lib, "vemomix_begin");
  auto init = Symbol<void (*)(int, int, int)>(lib, "vemomix_init");
  auto change = Symbol<int (*)(short*, int)>(lib, "vemomix_change");
  auto get = Symbol<void (*)(FxSettingsRecord*)>(lib, "vemomix_get");
  auto set = Symbol<void (*)(FxSettingsRecord)>(lib, "vemomix_set");
  if (!begin || !init || !change || !get || !set) {
    std::fprintf(stderr, "%s: missing exports\n", library);
    return 1;
  }
  std::FILE* f = std::fopen(path, "rb");
  WavHeader h;
  if (!f || std::fread(&h, sizeof(h), 1, f) != 1 || std::memcmp(h.data, "data", 4) != 0 || h.channels != 2 ||
      h.bits != 16) {
    std::fprintf(stderr, "%s: not a plain 16-bit stereo WAV file\n", path);
    return 1;
  }
  begin();
  init(static_cast<int>(h.rate), 2, 0);
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof(r));
  get(&r);
  std::uint8_t* flags[17] = {nullptr,        &r.eqOn,     &r.compOn,   &r.pitchOn,   &r.distortionOn,
                             &r.overdriveOn, &r.modOn,    &r.echoOn,   &r.flangerOn, &r.phaserOn,
                             &r.gateOn,      &r.chorusOn, &r.reverbOn, &r.wahOn,     &r.bassOn,
                             &r.invertOn,    &r.vibratoOn};
  // The settings the sox peers are given too: one band at +6 dB, a shift of 0.3 octaves.
  r.eqPreset.gainDb[3] = 6;
  r.pitchOctaves = 0.3f;
  for (int e = 0; e < count; ++e) {
    const int id = EffectId(effects[e]);
    if (id < 0) {
      std::fprintf(stderr, "unknown effect %s\n", effects[e]);
      return 2;
    }
    for (int k = id == 0 ? 1 : id; k <= (id == 0 ? 16 : id); ++k) *flags[k] = 1;
  }
  set(r);
  std::vector<short> block(2 * kBlockFrames);
  std::uint64_t sum = 0;
  for (;;) {
    const size_t n = std::fread(block.data(), 4, kBlockFrames, f);
    if (n == 0) break;
    change(block.data(), static_cast<int>(n * 4));
    sum += static_cast<std::uint16_t>(block[n - 1]);
  }
  std::fclose(f);
  // Something of the output leaves the process, so none of the work can be left out.
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}

int Load(const char* library) {
  if (dlopen(library, RTLD_NOW | RTLD_LOCAL)) return 0;
  std::fprintf(stderr, "%s\n", dlerror());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return Load(argv[2]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write") == 0) {
    const char* kind = argc == 5 ? argv[4] : "tones";
    if (std::strcmp(kind, "tones") != 0 && std::strcmp(kind, "music") != 0) {
      std::fprintf(stderr, "unknown signal %s (tones or music)\n", kind);
      return 2;
    }
    return Write(argv[2], std::atoi(argv[3]), std::strcmp(kind, "music") == 0 ? Music : Tones);
  }
  if (argc >= 4) return Stream(argv[1], argv[2], argv + 3, argc - 3);
  std::fprintf(stderr, "usage: fxstream --write FILE SECONDS [tones|music] | fxstream LIBRARY FILE EFFECT... | fxstream --load LIBRARY\n");
  return 2;
}
