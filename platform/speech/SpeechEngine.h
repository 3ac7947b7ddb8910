// The synthesiser behind every voice: one per process, used by one text at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace speech_engine {

// Sample rate of the synthesiser's mono 16-bit output; 0 when it cannot run.
int SampleRate();
// True when the synthesiser knows the voice.
bool HasVoice(const std::string& name);

struct Settings {
  std::string voice;
  int rate = 0;      // -10..10
  int volume = 100;  // 0..100
};
// Speaks the markup, handing the samples to sink as they come; once the sink returns
// false it gets no more samples of the text. Returns false when the synthesiser failed.
bool Synthesize(const std::string& ssml, const Settings& settings,
                const std::function<bool(const std::int16_t*, size_t)>& sink);

}  // namespace speech_engine
