// Throughput of each effect on 60 s of 44.1 kHz stereo, as a multiple of real time, beside sox doing
// the same kind of work on the same input in the same run: each effect alone, and all sixteen at once
// beside sox's chain of the twelve it has. Both pitch shifters move by 0.3 octaves (360 cents). The
// pairs: equalizer and ten sox `equalizer` stages at the ten bands, distortion and overdrive and sox
// `overdrive`, phaser and `phaser`, WaWa (a swept resonant low-pass) and `lowpass`, superbass and
// `bass`.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "telqua/engine/FxSettingsRecord.h"

extern char** environ;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr int kBlockFrames = 2048;

struct Telqua {
  void (*begin)();
  void (*init)(int, int, int);
  int (*change)(short*, int);
  void (*get)(FxSettingsRecord*);
  void (*set)(FxSettingsRecord);
};

Telqua& Lib() {
  static Telqua lib = [] {
    Telqua t{};
    void* h = dlopen((std::string(ORV_BIN_DIR) + "/libTelqua.so").c_str(), RTLD_NOW);
    if (!h) return t;
    t.begin = reinterpret_cast<void (*)()>(dlsym(h, "vemomix_begin"));
    t.init = reinterpret_cast<void (*)(int, int, int)>(dlsym(h, "vemomix_init"));
    t.change = reinterpret_cast<int (*)(short*, int)>(dlsym(h, "vemomix_change"));
    t.get = reinterpret_cast<void (*)(FxSettingsRecord*)>(dlsym(h, "vemomix_get"));
    t.set = reinterpret_cast<void (*)(FxSettingsRecord)>(dlsym(h, "vemomix_set"));
    t.begin();
    return t;
  }();
  return lib;
}

// A few tones and a little noise: enough to keep every effect busy.
const std::vector<short>& Input() {
  static const std::vector<short> pcm = [] {
    std::vector<short> s(static_cast<size_t>(kRate) * kSeconds * 2);
    unsigned seed = 1;
    for (size_t i = 0; i < s.size() / 2; ++i) {
      const double t = static_cast<double>(i) / kRate;
      seed = seed * 1103515245u + 12345u;
      const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
      const double v = 6000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 1375 * t) +
                       2000 * std::sin(2 * M_PI * 5100 * t) + 1500 * noise;
      s[2 * i] = static_cast<short>(v);
      s[2 * i + 1] = static_cast<short>(0.8 * v);
    }
    return s;
  }();
  return pcm;
}

const std::string& InputWav() {
  static const std::string path = [] {
    const std::string p = "/tmp/telqua-bench-" + std::to_string(getpid()) + ".wav";
    const std::vector<short>& s = Input();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return p;
    const std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2), riff = 36 + data, fmtLen = 16,
                        rate = kRate, byteRate = kRate * 4;
    const std::uint16_t pcm = 1, ch = 2, align = 4, bits = 16;
    std::fwrite("RIFF", 1, 4, f);
    std::fwrite(&riff, 4, 1, f);
    std::fwrite("WAVEfmt ", 1, 8, f);
    std::fwrite(&fmtLen, 4, 1, f);
    std::fwrite(&pcm, 2, 1, f);
    std::fwrite(&ch, 2, 1, f);
    std::fwrite(&rate, 4, 1, f);
    std::fwrite(&byteRate, 4, 1, f);
    std::fwrite(&align, 2, 1, f);
    std::fwrite(&bits, 2, 1, f);
    std::fwrite("data", 1, 4, f);
    std::fwrite(&data, 4, 1, f);
    std::fwrite(s.data(), 2, s.size(), f);
    std::fclose(f);
    std::atexit([] { unlink(InputWav().c_str()); });
    return p;
  }();
  return path;
}

void ReportRealTime(benchmark::State& state) {
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

// The settings a run uses beside the effects it switches on.
struct Setup {
  std::vector<int> effects;  // ids 1..16
  float pitchOctaves = 0;
};

void BM_Telqua(benchmark::State& state, Setup setup) {
  Telqua& lib = Lib();
  if (!lib.change) {
    state.SkipWithError("libTelqua.so not found");
    return;
  }
  lib.init(kRate, 2, 0);
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof(r));
  lib.get(&r);
  std::uint8_t* flags[17] = {nullptr,        &r.eqOn,     &r.compOn,   &r.pitchOn,   &r.distortionOn,
                             &r.overdriveOn, &r.modOn,    &r.echoOn,   &r.flangerOn, &r.phaserOn,
                             &r.gateOn,      &r.chorusOn, &r.reverbOn, &r.wahOn,     &r.bassOn,
                             &r.invertOn,    &r.vibratoOn};
  r.eqPreset.gainDb[3] = 6;
  r.pitchOctaves = setup.pitchOctaves;
  for (int id : setup.effects) *flags[id] = 1;
  lib.set(r);
  std::vector<short> work(Input().size());
  for (auto _ : state) {
    work = Input();
    for (size_t at = 0; at < work.size(); at += kBlockFrames * 2)
      lib.change(work.data() + at,
                 static_cast<int>(std::min<size_t>(kBlockFrames * 2, work.size() - at) * 2));
    benchmark::DoNotOptimize(work.data());
  }
  ReportRealTime(state);
}

// Runs sox on the same input into its null output; the spawn is part of the cost, as for any tool.
void BM_Sox(benchmark::State& state, std::vector<std::string> effect) {
  std::vector<std::string> args = {"sox", "-V1", InputWav(), "-n"};
  args.insert(args.end(), effect.begin(), effect.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("sox not found");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("sox failed");
      return;
    }
  }
  ReportRealTime(state);
}

const char* const kNames[17] = {"all",     "equalizer", "compressor", "pitch",  "distortion", "overdrive",
                                "tremolo", "echo",      "flanger",    "phaser", "noisegate",  "chorus",
                                "reverb",  "wawa",      "superbass",  "invert", "vibrato"};

// A shift of 0.3 octaves for the pitch shifters on both sides; the neutral setting is a plain delay.
constexpr float kPitchOctaves = 0.3f;
const char* const kSoxPitchCents = "360";

int Register() {
  for (int id = 1; id <= 16; ++id) {
    const float octaves = id == 3 ? kPitchOctaves : 0;
    benchmark::RegisterBenchmark((std::string("Telqua/") + kNames[id]).c_str(), BM_Telqua,
                                 Setup{{id}, octaves})
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("Telqua/pitch_neutral", BM_Telqua, Setup{{3}, 0})->UseRealTime();
  std::vector<int> all;
  for (int id = 1; id <= 16; ++id) all.push_back(id);
  benchmark::RegisterBenchmark("Telqua/all_sixteen", BM_Telqua, Setup{all, kPitchOctaves})->UseRealTime();
  const std::vector<std::pair<const char*, std::vector<std::string>>> sox = {
      {"Sox/none", {}},
      {"Sox/equalizer", {"equalizer", "250", "1.0q", "6"}},
      {"Sox/equalizer_ten",
       {"equalizer", "31", "1o", "0",   "equalizer", "62",   "1o", "0", "equalizer", "125",  "1o", "0",
        "equalizer", "250", "1o", "6",  "equalizer", "500",  "1o", "0", "equalizer", "1000", "1o", "0",
        "equalizer", "2000", "1o", "0", "equalizer", "4000", "1o", "0", "equalizer", "8000", "1o", "0",
        "equalizer", "16000", "1o", "0"}},
      {"Sox/lowpass", {"lowpass", "1000"}},
      {"Sox/compand", {"compand", "0.001,0.01", "-20,-20,0,-10", "0", "-90"}},
      {"Sox/pitch", {"pitch", kSoxPitchCents}},
      {"Sox/overdrive", {"overdrive"}},
      {"Sox/reverb", {"reverb"}},
      {"Sox/chorus", {"chorus", "0.7", "0.9", "55", "0.4", "0.25", "2", "-t"}},
      {"Sox/flanger", {"flanger"}},
      {"Sox/echo", {"echo", "0.8", "0.7", "600", "0.25"}},
      {"Sox/phaser", {"phaser", "0.89", "0.85", "1", "0.24", "2", "-t"}},
      {"Sox/tremolo", {"tremolo", "1", "20"}},
      {"Sox/bass", {"bass", "12", "200"}},
      // What sox has of the sixteen, in one chain: twelve effects.
      {"Sox/chain_twelve",
       {"equalizer",
        "250",
        "1.0q",
        "6",
        "compand",
        "0.001,0.01",
        "-20,-20,0,-10",
        "0",
        "-90",
        "overdrive",
        "echo",
        "0.8",
        "0.7",
        "600",
        "0.25",
        "flanger",
        "chorus",
        "0.7",
        "0.9",
        "55",
        "0.4",
        "0.25",
        "2",
        "-t",
        "phaser",
        "0.89",
        "0.85",
        "1",
        "0.24",
        "2",
        "-t",
        "tremolo",
        "1",
        "20",
        "pitch",
        kSoxPitchCents,
        "reverb",
        "bass",
        "12",
        "200",
        "vol",
        "-1"}},
  };
  for (const auto& [name, args] : sox) benchmark::RegisterBenchmark(name, BM_Sox, args)->UseRealTime();
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
