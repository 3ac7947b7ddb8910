// Speech text reaches the engine's markup parser only through the
// translation: whatever the user typed must come out as well-formed text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/speech/SpeechMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  SpeechMarkupToSsml(text, (data[0] & 1) != 0);
  // Escaped user text never carries a tag of its own.
  const std::string escaped = SpeechEscapeText(text);
  if (escaped.find('<') != std::string::npos || escaped.find('>') != std::string::npos) std::abort();
  return 0;
}
