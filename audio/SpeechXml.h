// Speech markup that makes the numbers of a text slower, louder, higher and emphasised.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/CString.h"

// Wraps every run of decimal digits of a program text (GB18030) in the speech tags. The text is
// walked character by character, so the digit bytes inside a four-byte character stay as they
// are. The result grows as needed: no text is cut.
std::string BuildSpeechXmlText(std::string_view text);
inline CString BuildSpeechXml(const CString& text) {
  const std::string xml =
      BuildSpeechXmlText(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
  return CString(xml.c_str(), static_cast<int>(xml.size()));
}
