// Checks and escapes for what the catalogue server names: addresses it points the program at
// and the picture ids it announces.
#pragma once

#include <string>

// An http or https address that parses, of printable ASCII without blanks.
bool IsWebAddress(const std::string& url);
// 1 to 15 letters, digits, "_" or "-".
bool IsPictureId(const std::string& id);
// Percent-escapes every byte but letters, digits and "-_.~", so the text stays one path part.
std::string EscapeUrlPart(const std::string& text);
// "scheme://host[:port]" of an http or https address; empty for anything else.
std::string WebOrigin(const std::string& url);
