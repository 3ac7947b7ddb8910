// The voice of a 30-second composition (a template at 22050 Hz mono with three key words from
// clip files) generated at 44100 Hz stereo, 128 kbit/s, through the encoder library: decoding,
// conversion and encoding together (and a reload of the template, which a finished generation
// uses up). Beside it LAME alone encodes the same PCM at the same settings, the least work any
// generation has to do.
#include <benchmark/benchmark.h>
#include <lame/lame.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/base/ProgramFolder.h"
#include "production/model/AdVoiceComposition.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

constexpr double kTemplateSeconds = 30;
// Seconds of the composition: the template with its slots replaced by clips of the same length.
constexpr double kComposedSeconds = 30;
constexpr double kClipSeconds = 2;

// CPU seconds of the whole process: the generation works on a thread of its own, at a priority the
// machine may or may not grant, so wall time alone would compare unlike things on a loaded machine.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The PCM the generation hands to the encoder, caught on its way.
std::mutex g_caught;
std::vector<short> g_pcm;
int (*g_code)(short*, int, unsigned char*) = nullptr;
int CatchingCode(short* pcm, int samples, unsigned char* out) {
  {
    std::lock_guard<std::mutex> hold(g_caught);
    g_pcm.insert(g_pcm.end(), pcm, pcm + samples);
  }
  return g_code(pcm, samples, out);
}

struct Composition {
  ScratchFolder dir;
  FakePort port;
  std::unique_ptr<AdVoiceComposition> composition;
  bool ready = false;
  int index = 0;

  Composition() {
    ResetCatalogueState(dir.Path());
    SetProgramFolderUtf8(ORV_BIN_DIR);
    if (LoadEncoderLibrary() != 0) return;
    g_nEncodeMode = 0;
    g_nOutputRate = 44100;
    g_nOutputChannels = 2;
    g_nCbrKbps = 128;
    // A template of tones changing every half second, with three slots of 2 seconds each.
    TestMp3 voice = EncodeTone(330, kTemplateSeconds, 22050, 1);
    TemplateSpec spec = VoiceTemplate(voice.blocks, voice.data, {}, static_cast<int>(kTemplateSeconds));
    const int perSecond = 22050 / 576;
    std::string text;
    std::vector<KeyPhraseRecord> records;
    for (int i = 0; i < 3; ++i) {
      text += "fixed";
      const int at = static_cast<int>(text.size());
      const std::string word = "kw" + std::to_string(i);
      text += word;
      const int first = (i * 9 + 4) * perSecond;
      spec.slots.push_back(Slot(first, first + 2 * perSecond, 2, 51, at, at + 3, word));
      TestMp3 clip = EncodeTone(660 + 110 * i, kClipSeconds, 22050, 1);
      const std::string name = word + ".mp3key";
      WriteFile(dir.File(name), ClipFileBytes(clip.blocks, clip.data, nullptr));
      records.push_back(Record(11, 2, 51, word, name, 0, clip.blocks.Count() - 1, 1));
    }
    text += "end";
    WriteFile(dir.File("t.tpl"), TemplateFileBytes(spec));
    SetKeyPhraseRecords(records);
    index = AddCatalogueRecord("t.tpl", text);
    composition = std::make_unique<AdVoiceComposition>(&port);
    ready = composition->LoadAdVoiceTemplate(index) == AdVoiceComposition::LoadResult::kLoaded &&
            port.PumpUntilIdle(*composition);
  }

  // Generates once; a finished generation uses the composition up, so it is loaded again after.
  bool Generate() {
    port.generations.clear();
    const bool done = composition->Generate(dir.File("voice.mp3")) == 0 && port.PumpUntilIdle(*composition) &&
                      !port.generations.empty() && port.generations[0].first == GenerationOutcome::kCompleted;
    return done && composition->LoadAdVoiceTemplate(index) == AdVoiceComposition::LoadResult::kLoaded &&
           port.PumpUntilIdle(*composition);
  }
};

Composition& Shared() {
  static Composition c;
  return c;
}

void BM_GenerateVoice(benchmark::State& state) {
  Composition& c = Shared();
  if (!c.ready) {
    state.SkipWithError("no composition");
    return;
  }
  c.composition->SetEncoder(g_Quorbel);
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    if (!c.Generate()) state.SkipWithError("generation failed");
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  state.counters["x_real_time"] = benchmark::Counter(kComposedSeconds * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The PCM a generation hands to the encoder, caught once.
const std::vector<short>& CaughtPcm(Composition& c) {
  if (g_pcm.empty()) {
    QuorbelApi catching = g_Quorbel;
    g_code = g_Quorbel.code;
    catching.code = &CatchingCode;
    c.composition->SetEncoder(catching);
    c.Generate();
    c.composition->SetEncoder(g_Quorbel);
  }
  return g_pcm;
}

// LAME alone on the caught PCM at the encoder library's own settings.
void EncodeWithLame(const std::vector<short>& pcm) {
  const int frames = static_cast<int>(pcm.size() / 2);
  std::vector<unsigned char> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200);
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, 44100);
  lame_set_out_samplerate(lame, 44100);
  lame_set_num_channels(lame, 2);
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, 128);
  lame_init_params(lame);
  int bytes = 0;
  for (int at = 0; at < frames; at += 1152) {
    const int n = std::min(1152, frames - at);
    bytes += lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.data()) + static_cast<std::size_t>(at) * 2,
                                            n, out.data() + bytes, static_cast<int>(out.size()) - bytes);
  }
  bytes += lame_encode_flush(lame, out.data() + bytes, static_cast<int>(out.size()) - bytes);
  lame_close(lame);
  benchmark::DoNotOptimize(bytes);
}

void BM_LameSamePcm(benchmark::State& state) {
  Composition& c = Shared();
  if (!c.ready) {
    state.SkipWithError("no composition");
    return;
  }
  const std::vector<short>& pcm = CaughtPcm(c);
  for (auto _ : state) {
    const double start = ProcessCpuSeconds();
    EncodeWithLame(pcm);
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
  state.counters["x_real_time"] = benchmark::Counter(kComposedSeconds * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// The two in turn, best CPU time of each: a shared machine's load changes over the seconds that the
// benchmarks above take one after the other, and pairs of runs see the same load.
void PrintRatio() {
  Composition& c = Shared();
  if (!c.ready) return;
  c.composition->SetEncoder(g_Quorbel);
  const std::vector<short>& pcm = CaughtPcm(c);
  double generate = 1e9, lame = 1e9;
  for (int run = 0; run < 9; ++run) {
    double start = ProcessCpuSeconds();
    if (!c.Generate()) return;
    generate = std::min(generate, ProcessCpuSeconds() - start);
    start = ProcessCpuSeconds();
    EncodeWithLame(pcm);
    lame = std::min(lame, ProcessCpuSeconds() - start);
  }
  std::printf("\nbest of 9 alternating runs, CPU: generation %.1f ms, LAME alone %.1f ms, ratio %.2f\n",
              generate * 1e3, lame * 1e3, generate / lame);
}

// Times are CPU seconds of the process; x_real_time is seconds of voice per second of CPU.
BENCHMARK(BM_GenerateVoice)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LameSamePcm)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio();
  benchmark::Shutdown();
  return 0;
}
