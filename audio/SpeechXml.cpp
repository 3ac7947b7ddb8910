#include "audio/SpeechXml.h"

namespace {

constexpr std::string_view kOpen = "<rate speed='5'><volume level='80'><pitch middle='5'><emph>";
constexpr std::string_view kClose = "</emph></pitch></volume></rate>";

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Bytes of the GB18030 character at text[at]: 4 for a lead byte followed by a digit byte, 2 for a
// lead byte followed by a trail byte, else 1.
size_t CharacterBytes(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x81 || lead > 0xFE || at + 1 >= text.size()) return 1;
  const auto next = static_cast<unsigned char>(text[at + 1]);
  if (IsDigit(next)) return at + 3 < text.size() ? 4 : 1;
  return next >= 0x40 && next != 0x7F && next != 0xFF ? 2 : 1;
}

}  // namespace

std::string BuildSpeechXmlText(std::string_view text) {
  std::string xml;
  xml.reserve(text.size() + 64);
  size_t run = std::string_view::npos;
  const auto closeRun = [&](size_t end) {
    xml.append(kOpen).append(text.substr(run, end - run)).append(kClose);
    run = std::string_view::npos;
  };
  for (size_t at = 0; at < text.size();) {
    if (IsDigit(static_cast<unsigned char>(text[at]))) {
      if (run == std::string_view::npos) run = at;
      ++at;
      continue;
    }
    if (run != std::string_view::npos) closeRun(at);
    const size_t n = CharacterBytes(text, at);
    xml.append(text.substr(at, n));
    at += n;
  }
  if (run != std::string_view::npos) closeRun(text.size());
  return xml;
}
