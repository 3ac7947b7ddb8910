// Voices by their properties: gender and language, as the synthesiser describes its voices and
// voice variants. A voice id is a voice's name, or a voice and a variant joined by "+".
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

struct SpeechVoiceTraits {
  std::string id;
  int gender = 0;              // 0 not said, 1 male, 2 female
  std::vector<int> languages;  // language ids (0x804 Chinese, 0x404 Chinese of Taiwan, 0x409 English ...)
};

// Every installed voice followed by its variants, in the order of the voice list.
PLATFORM_API std::vector<SpeechVoiceTraits> SpeechListVoiceTraits();
// The properties of one voice id; false for an id that is not installed.
PLATFORM_API bool SpeechVoiceProperties(const std::string& id, SpeechVoiceTraits* traits);
// The first voice that meets every required attribute ("gender=male", "gender=female",
// "language=404" with a hexadecimal id, joined by ';'); empty when none does.
PLATFORM_API std::string SpeechFindBestVoice(const std::string& required);
