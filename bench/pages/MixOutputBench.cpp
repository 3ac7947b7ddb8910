// The mix page's whole work on 60 seconds of 44.1 kHz stereo music with a 3-second voice: the mix
// built, run through the output effects (equaliser and echo) and encoded at 128 kbit/s into an MP3
// file, beside sox mixing the same input with the same layout and gains, applying an equaliser and
// an echo, and LAME encoding its output, in the same run.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/Mp3StreamPlayer.h"
#include "bench/audio_mix/MixBenchSources.h"
#include "common/PrivateNotify.h"
#include "telqua/engine/FxSettingsRecord.h"
#include "pages/EncodeMp3Thread.h"
#include "pcmconvert/vemopcmchange.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"

namespace {

using mixbench::Layout;

constexpr int kRate = 44100;

std::vector<std::uint8_t> Signal(double seconds, double hz, double amplitude, unsigned seed) {
  const long frames = static_cast<long>(kRate * seconds);
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(frames) * 4);
  auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
  for (long i = 0; i < frames; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
    const double v = amplitude * (std::sin(2 * M_PI * hz * i / kRate) + 0.3 * std::sin(2 * M_PI * 3.1 * hz * i / kRate)) +
                     800 * noise;
    s[2 * i] = static_cast<std::int16_t>(v);
    s[2 * i + 1] = static_cast<std::int16_t>(0.8 * v);
  }
  return pcm;
}

// 60 seconds of music and a 3-second voice, both 44.1 kHz stereo.
struct Sources : mixbench::Sources {
  Sources() : mixbench::Sources(Signal(60, 220, 7000, 1), kRate, 2, Signal(3, 440, 10000, 2)) {}
};

void* Open(const char* name) { return dlopen((std::string(ORV_BIN_DIR) + "/" + name).c_str(), RTLD_NOW); }

template <class F>
void Bind(void* lib, F& f, const char* name) {
  f = reinterpret_cast<F>(dlsym(lib, name));
}

// The effects library with its equaliser (+6 dB at 1 kHz) and a 100 ms echo switched on.
bool StartEffects() {
  void* lib = Open("libTelqua.so");
  if (!lib) return false;
  void (*begin)() = nullptr;
  void (*get)(FxSettingsRecord*) = nullptr;
  void (*set)(FxSettingsRecord) = nullptr;
  Bind(lib, begin, "vemomix_begin");
  Bind(lib, get, "vemomix_get");
  Bind(lib, set, "vemomix_set");
  Bind(lib, g_Telqua.init, "vemomix_init");
  Bind(lib, g_Telqua.change, "vemomix_change");
  if (!begin || !get || !set || !g_Telqua.init || !g_Telqua.change) return false;
  begin();
  g_Telqua.init(kRate, 2, 0);
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof r);
  get(&r);
  r.eqOn = 1;
  r.eqPreset.gainDb[5] = 6;
  r.echoOn = 1;
  r.echoDelaySec = 0.1f;
  r.echoLevel = 0.5f;
  set(r);
  return true;
}

bool BindEncoder(QuorbelApi& api) {
  void* lib = Open("libquorbel.so");
  if (!lib) return false;
  Bind(lib, api.init_new, "quorbelinit_new");
  Bind(lib, api.init_vbr, "quorbelinit_vbr");
  Bind(lib, api.init_abr, "quorbelinit_abr");
  Bind(lib, api.code, "quorbelcode");
  Bind(lib, api.end, "quorbelend");
  return api.init_new && api.code && api.end;
}

// The page as the encoding sees it, without windows.
class BenchPort : public MixRunPort {
 public:
  MixRunFlags& Flags() override { return flags; }
  bool Track(TrackSnapshot* t) override {
    *t = track;
    return true;
  }
  Mp3StreamPlayer& Player() override { return player; }
  std::string EncodeTarget() override { return path; }
  bool EncodingAllowed() override { return true; }
  void ShowStatus(const char*) override {}
  void SetPositionRange(int) override {}
  void SetPosition(int) override {}
  void EnableRunControls(bool, bool) override {}
  void ShowPlayCaption(bool) override {}
  void MoveCursor(int) override {}
  void NotifyMain(WPARAM code, LPARAM detail) override {
    if (code == PN_MIX_RESULT) result = detail;
  }

  MixRunFlags flags;
  TrackSnapshot track;
  Mp3StreamPlayer player{36};
  std::string path;
  LPARAM result = 0;
};

void BM_MixPage_BuildEffectsEncode(benchmark::State& state) {
  Sources src;
  QuorbelApi encoder;
  if (!StartEffects() || !BindEncoder(encoder)) {
    state.SkipWithError("libTelqua.so or libquorbel.so not found");
    return;
  }
  g_nOutputRate = kRate;
  g_nOutputChannels = 2;
  g_nEncodeMode = 0;
  g_nCbrKbps = 128;
  g_bOutputEffectsOn = 1;
  Cvemopcmchange converter;
  BenchPort port;
  port.path = src.folder + "/out.mp3";
  for (auto _ : state) {
    const MixBuildResult mix =
        BuildMix(src.musicSel, &src.voiceSel, OutputFormat{kRate, 2, 0}, Layout(), converter, nullptr, {});
    PcmEnvelope env = BuildPcmEnvelope(mix.pcm, mix.samplesPerBlock, 2);
    port.track.pcmBytes = static_cast<int>(mix.pcm.size());
    port.track.pcm = mix.pcm;
    port.track.rate = kRate;
    port.track.channels = 2;
    port.track.seconds = mix.seconds;
    port.track.count = env.blocks;
    port.track.srcOffsets = std::move(env.srcOffsets);
    port.track.pcmOffsets = std::move(env.pcmOffsets);
    port.flags.running = 1;
    EncodeMp3Thread::Run(port, encoder);
    if (port.result != EncodeMp3Thread::kWritten) state.SkipWithError("the encoding failed");
  }
}

// sox mixes the music at half with the voice at double, repeated every 13 s from second 6, fades
// in and out, applies an equaliser and an echo; LAME encodes what sox writes at 128 kbit/s.
void BM_SoxLame_MixEffectsEncode(benchmark::State& state) {
  Sources src;
  const std::string command = "sox -m -v 0.5 '" + src.folder + "/music.wav' -v 2 \"|sox '" + src.folder +
                              "/voice.wav' -p pad 0 10 repeat 3 pad 6\" -t wav - trim 0 60 fade t 1 60 5 "
                              "equalizer 1000 1q 6 echo 0.8 0.9 100 0.5 2>/dev/null | lame --quiet -b 128 - '" +
                              src.folder + "/sox.mp3'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sox or lame failed");
  }
}

BENCHMARK(BM_MixPage_BuildEffectsEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxLame_MixEffectsEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
