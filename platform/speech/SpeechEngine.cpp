#include "platform/speech/SpeechEngine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace speech_engine {
namespace {

std::mutex& EngineMutex() {
  static std::mutex m;
  return m;
}

// The sink of the text being spoken; the engine is used under EngineMutex only.
const std::function<bool(const std::int16_t*, size_t)>* g_sink = nullptr;
bool g_dropping = false;
// Set once the synthesiser was ended at exit; nothing may call it after that.
bool g_ended = false;

// A markup text whose synthesis is aborted leaves state behind that the synthesiser
// loses at its next text, so a stopped text runs to its end with its samples dropped;
// the synthesiser is many times faster than speech.
int OnSamples(short* samples, int count, espeak_EVENT*) {
  if (g_sink == nullptr || g_dropping || samples == nullptr || count <= 0) return 0;
  if (!(*g_sink)(samples, static_cast<size_t>(count))) g_dropping = true;
  return 0;
}

int Start() {
  static std::once_flag once;
  static int rate = 0;
  std::call_once(once, [] {
    const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (r <= 0) return;
    espeak_SetSynthCallback(&OnSamples);
    rate = r;
    // The synthesiser keeps a thread of its own; it ends with the process, before the leak
    // check stops the world.
    std::atexit([] {
      std::lock_guard<std::mutex> lock(EngineMutex());
      espeak_Terminate();
      g_ended = true;
    });
  });
  return rate;
}

// Words per minute for a rate step: ten steps triple or third the normal speed.
int WordsPerMinute(int rate) {
  const double wpm = espeakRATE_NORMAL * std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
  return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

}  // namespace

int SampleRate() {
  return Start();
}

bool HasVoice(const std::string& name) {
  if (Start() == 0) return false;
  std::lock_guard<std::mutex> lock(EngineMutex());
  if (g_ended) return false;
  // Selecting by name fails for names the data does not hold.
  return espeak_SetVoiceByName(name.c_str()) == EE_OK;
}

std::vector<VoiceEntry> ListVoices(bool variants) {
  std::vector<VoiceEntry> entries;
  if (Start() == 0) return entries;
  std::lock_guard<std::mutex> lock(EngineMutex());
  if (g_ended) return entries;
  espeak_VOICE spec{};
  spec.languages = "variant";
  const espeak_VOICE** list = espeak_ListVoices(variants ? &spec : nullptr);
  for (; list != nullptr && *list != nullptr; ++list) {
    const espeak_VOICE& v = **list;
    if (v.identifier == nullptr) continue;
    VoiceEntry e;
    const std::string file = v.identifier;
    // A voice is selected by its file's name; a variant's file lies in the "!v" folder.
    e.name = file.substr(file.find_last_of('/') + 1);
    e.gender = v.gender;
    // Each language is a priority byte and a zero-terminated name; an empty name ends the list.
    for (const char* l = v.languages; l != nullptr && l[0] != '\0' && l[1] != '\0'; l += std::strlen(l + 1) + 2) {
      e.languages.emplace_back(l + 1);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

bool Synthesize(const std::string& ssml, const Settings& settings,
                const std::function<bool(const std::int16_t*, size_t)>& sink) {
  if (Start() == 0) return false;
  std::lock_guard<std::mutex> lock(EngineMutex());
  if (g_ended) return false;
  if (espeak_SetVoiceByName(settings.voice.c_str()) != EE_OK) return false;
  espeak_SetParameter(espeakRATE, WordsPerMinute(settings.rate), 0);
  espeak_SetParameter(espeakVOLUME, std::clamp(settings.volume, 0, 100), 0);
  espeak_SetParameter(espeakPITCH, 50, 0);
  g_sink = &sink;
  g_dropping = false;
  const espeak_ERROR r = espeak_Synth(ssml.c_str(), ssml.size() + 1, 0, POS_CHARACTER, 0,
                                      espeakCHARS_UTF8 | espeakSSML, nullptr, nullptr);
  g_sink = nullptr;
  return r == EE_OK;
}

}  // namespace speech_engine
