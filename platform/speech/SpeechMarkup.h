// Turns the text handed to the voice into the markup the synthesiser reads.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Types.h"

// utf8 is the text to speak. With isXml, the voice's own prosody tags act:
//   <pitch absmiddle='n'>, <pitch middle='n'>, <rate speed='n'>, <volume level='n'>, <emph>
// and their end tags, with the entities &lt; &gt; &amp; &quot; &apos;. Everything else,
// including any other tag and every '<' that does not open one of these, is spoken as text.
// The result is always well-formed markup for the synthesiser.
PLATFORM_API std::string SpeechMarkupToSsml(std::string_view utf8, bool isXml);

// Escapes '&', '<' and '>' so that a text from the user can be put between the voice's
// tags and is spoken as text by a speak with SPF_IS_XML.
PLATFORM_API std::string SpeechEscapeText(std::string_view text);
