// Settings records and preset files from outside: whatever they hold, applying them and running
// the effects over a block must stay within every buffer and give numbers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/EqPresetTable.h"
#include "dsp/IirEqualizer.h"
#include "telqua/engine/FxEngine.h"

namespace {

void RunRecord(const std::uint8_t* data, size_t size) {
  static FxEngine engine;
  static const int kRates[] = {11025, 22050, 44100, 48000};
  const int rate = kRates[size > 0 ? data[0] % 4 : 0];
  const int channels = size > 1 && (data[1] & 1) ? 1 : 2;
  static int lastRate = 0, lastChannels = 0;
  if (rate != lastRate || channels != lastChannels) {
    engine.Begin("/tmp");
    engine.Init(rate, channels, 0);
    lastRate = rate;
    lastChannels = channels;
  }
  FxSettingsRecord r;
  std::memset(&r, 0, sizeof(r));
  std::memcpy(&r, data, size < sizeof(r) ? size : sizeof(r));
  engine.Set(r);
  std::vector<short> pcm(1500 * channels);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>((i * 7919) & 0xFFFF);
  engine.Change(pcm.data(), static_cast<int>(pcm.size() * 2));
  engine.DataRefresh();
  engine.Change(pcm.data(), static_cast<int>(pcm.size() * 2));
  FxSettingsRecord back;
  engine.Get(&back);
}

void RunPresetFile(const std::uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fxfuzz-" + std::to_string(getpid()) + ".eq";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  EqPresetTable table;
  table.Load(path);
  IirEqualizer eq;
  std::vector<short> pcm(256, 1000);
  for (int i = EqPresetTable::kBuiltIns; i < table.count(); ++i) {
    const EqPresetRecord p = SanitizedPreset(table.at(i));
    eq.SetBands(p.bandCount, 44100, 2);
    for (int b = 0; b < p.bandCount; ++b) eq.SetGain(static_cast<float>(p.gainDb[b]), b, 0);
    eq.Process(pcm.data(), 128, 2);
  }
  table.Save(path);
  unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 0x80) {
    RunPresetFile(data + 1, size - 1);
  } else {
    RunRecord(data + 1, size - 1);
  }
  return 0;
}
