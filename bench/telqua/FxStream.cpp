// A host of the effects library as a whole process: loads it, switches on the named effects through its
// exports and streams a 16-bit stereo WAV file through it in blocks of 2048 frames, as sox streams, the
// output thrown away. The process's CPU time beside sox's on the same file is the comparison that
// stream_vs_sox.py makes; loading the library is part of it, as for any host.
//
//   fxstream --write FILE SECONDS      writes the test signal
//   fxstream LIBRARY FILE EFFECT...    streams FILE through the effects (names below, or "all")
//   fxstream --load LIBRARY            loads any library and nothing more
#include <dlfcn.h>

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

// Tones and a little noise, the in-process benchmark's signal: enough to keep every effect busy.
int Write(const char* path, int seconds) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  const std::uint32_t frames = static_cast<std::uint32_t>(kRate) * static_cast<std::uint32_t>(seconds);
  const WavHeader h = {{'R', 'I', 'F', 'F'}, 36 + frames * 4, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, 16, 1, 2,
                       kRate, kRate * 4, 4, 16, {'d', 'a', 't', 'a'}, frames * 4};
  std::fwrite(&h, sizeof(h), 1, f);
  std::vector<std::int16_t> block(2 * kBlockFrames);
  unsigned seed = 1;
  for (std::uint32_t at = 0; at < frames; at += kBlockFrames) {
    const std::uint32_t n = frames - at < kBlockFrames ? frames - at : kBlockFrames;
    for (std::uint32_t j = 0; j < n; ++j) {
      const double t = static_cast<double>(at + j) / kRate;
      seed = seed * 1103515245u + 12345u;
      const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
      const double v = 6000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1375 * t) +
                       2000 * std::sin(2 * M_PI * 5100 * t) + 1500 * noise;
      block[2 * j] = static_cast<std::int16_t>(v);
      block[2 * j + 1] = static_cast<std::int16_t>(0.8 * v);
    }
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
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) return Write(argv[2], std::atoi(argv[3]));
  if (argc >= 4) return Stream(argv[1], argv[2], argv + 3, argc - 3);
  std::fprintf(stderr, "usage: fxstream --write FILE SECONDS | fxstream LIBRARY FILE EFFECT... | fxstream --load LIBRARY\n");
  return 2;
}
