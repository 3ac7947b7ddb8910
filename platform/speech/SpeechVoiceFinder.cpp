#include "platform/speech/SpeechVoiceFinder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/speech/SpeechEngine.h"
#include "platform/speech/SpeechVoice.h"

namespace {

// Mandarin serves both Chinese ids: it is the spoken language of the mainland and of Taiwan.
struct LanguageIds {
  const char* tag;
  int ids[2];
};
const LanguageIds kLanguageIds[] = {
    {"cmn", {0x804, 0x404}}, {"zh", {0x804, 0x404}}, {"en", {0x409, 0x809}},
    {"en-gb", {0x809, 0}},   {"en-us", {0x409, 0}},
};

std::vector<int> LanguageIdsOf(const std::vector<std::string>& tags) {
  std::vector<int> ids;
  for (const std::string& tag : tags) {
    for (const LanguageIds& l : kLanguageIds) {
      if (strcasecmp(l.tag, tag.c_str()) != 0) continue;
      for (int id : l.ids) {
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
    }
  }
  return ids;
}

bool MeetsOne(const SpeechVoiceTraits& voice, const std::string& attribute) {
  const size_t eq = attribute.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = attribute.substr(0, eq);
  const std::string value = attribute.substr(eq + 1);
  if (strcasecmp(key.c_str(), "gender") == 0) {
    if (strcasecmp(value.c_str(), "male") == 0) return voice.gender == 1;
    if (strcasecmp(value.c_str(), "female") == 0) return voice.gender == 2;
    return false;
  }
  if (strcasecmp(key.c_str(), "language") == 0) {
    char* end = nullptr;
    const long id = std::strtol(value.c_str(), &end, 16);
    if (value.empty() || *end != '\0') return false;
    return std::find(voice.languages.begin(), voice.languages.end(), id) != voice.languages.end();
  }
  return false;
}

bool Meets(const SpeechVoiceTraits& voice, const std::string& required) {
  size_t start = 0;
  while (start <= required.size()) {
    const size_t end = std::min(required.find(';', start), required.size());
    const std::string attribute = required.substr(start, end - start);
    if (!attribute.empty() && !MeetsOne(voice, attribute)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::vector<SpeechVoiceTraits> SpeechListVoiceTraits() {
  std::vector<SpeechVoiceTraits> voices;
  const std::vector<speech_engine::VoiceEntry> bases = speech_engine::ListVoices(false);
  const std::vector<speech_engine::VoiceEntry> variants = speech_engine::ListVoices(true);
  for (const SpeechVoiceInfo& installed : SpeechListVoices()) {
    const auto base = std::find_if(bases.begin(), bases.end(), [&](const speech_engine::VoiceEntry& e) {
      return e.name == installed.id;
    });
    if (base == bases.end()) continue;
    const std::vector<int> languages = LanguageIdsOf(base->languages);
    voices.push_back({installed.id, base->gender, languages});
    for (const speech_engine::VoiceEntry& variant : variants) {
      voices.push_back({installed.id + "+" + variant.name, variant.gender, languages});
    }
  }
  return voices;
}

bool SpeechVoiceProperties(const std::string& id, SpeechVoiceTraits* traits) {
  for (SpeechVoiceTraits& voice : SpeechListVoiceTraits()) {
    if (voice.id != id) continue;
    if (traits != nullptr) *traits = std::move(voice);
    return true;
  }
  return false;
}

std::string SpeechFindBestVoice(const std::string& required) {
  for (const SpeechVoiceTraits& voice : SpeechListVoiceTraits()) {
    if (Meets(voice, required)) return voice.id;
  }
  return {};
}
