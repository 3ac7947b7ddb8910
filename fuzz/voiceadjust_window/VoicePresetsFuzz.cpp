// A preset file from outside, listed, applied, saved to and deleted from through the voice window's
// models, with the equaliser designed for a rate from the input: every buffer and name must hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "voiceadjust/engine/VoiceEngine.h"
#include "voiceadjust/window/VoiceEqModel.h"
#include "voiceadjust/window/VoicePresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static VoiceEngine engine;
  static bool begun = false;
  if (!begun) {
    engine.Begin(0, "/tmp");
    begun = true;
  }
  const int rate = 4000 + static_cast<int>((data[0] | data[1] << 8 | data[2] << 16) % 188001);
  engine.Init(rate, (data[0] & 1) + 1, 0);
  engine.SetEqualizerSwitch(true);

  static const std::string path = "/tmp/voicefuzz-" + std::to_string(getpid()) + ".eq";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 3, 1, size - 3, f);
  std::fclose(f);

  VoicePresets presets;
  presets.Load(path);
  VoiceEqModel model(engine);
  std::vector<short> pcm(512);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>((i * 7919) & 0xFFFF);
  int gains[31] = {};
  for (int bands : {10, 15, 25, 31}) {
    model.SetMode(bands);
    for (int index : presets.Listed(bands)) {
      for (int pos : model.ApplyPreset(presets.at(index))) {
        if (pos < 0 || pos > 50) __builtin_trap();
      }
      const std::string name = VoicePresets::FitName(presets.at(index).name);
      if (name.size() > VoicePresets::kNameBytes) __builtin_trap();
    }
    engine.Change(pcm.data(), static_cast<int>(pcm.size() * 2), 0);
    const int item = presets.RecordOf(bands, size % 7);
    if (item >= 0) presets.Delete(item);
  }
  presets.Save("fuzz", 10, gains);
  unlink(path.c_str());
  return 0;
}
