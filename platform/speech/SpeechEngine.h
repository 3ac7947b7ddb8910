// The synthesiser behind every voice: one per process, used by one text at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace speech_engine {

// Sample rate of the synthesiser's mono 16-bit output; 0 when it cannot run.
int SampleRate();
// True when the synthesiser knows the voice.
bool HasVoice(const std::string& name);

// A voice or a voice variant as the synthesiser lists it.
struct VoiceEntry {
  std::string name;                    // what selects it (a variant is named after "+")
  std::vector<std::string> languages;  // in the synthesiser's order of preference
  int gender = 0;                      // 0 not said, 1 male, 2 female
};
// The synthesiser's voices, or with variants true its voice variants, in its own order.
std::vector<VoiceEntry> ListVoices(bool variants);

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
