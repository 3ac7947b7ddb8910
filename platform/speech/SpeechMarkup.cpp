#include "platform/speech/SpeechMarkup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Tag {
  bool closing = false;
  std::string name;
  std::string attribute;
  std::string value;
  size_t length = 0;  // bytes of the tag in the input
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}

// Reads "<name>", "</name>" or "<name attr='value'>" with at most one attribute.
std::optional<Tag> ReadTag(std::string_view s) {
  Tag tag;
  size_t p = 1;
  if (p < s.size() && s[p] == '/') {
    tag.closing = true;
    ++p;
  }
  const size_t nameStart = p;
  while (p < s.size() && IsLower(s[p])) ++p;
  tag.name = std::string(s.substr(nameStart, p - nameStart));
  if (tag.name.empty()) return std::nullopt;
  while (p < s.size() && IsSpace(s[p])) ++p;
  if (!tag.closing && p < s.size() && IsLower(s[p])) {
    const size_t attrStart = p;
    while (p < s.size() && IsLower(s[p])) ++p;
    tag.attribute = std::string(s.substr(attrStart, p - attrStart));
    while (p < s.size() && IsSpace(s[p])) ++p;
    if (p >= s.size() || s[p] != '=') return std::nullopt;
    ++p;
    while (p < s.size() && IsSpace(s[p])) ++p;
    if (p >= s.size() || (s[p] != '\'' && s[p] != '"')) return std::nullopt;
    const char quote = s[p++];
    const size_t valueStart = p;
    while (p < s.size() && s[p] != quote && s[p] != '<' && s[p] != '>') ++p;
    if (p >= s.size() || s[p] != quote) return std::nullopt;
    tag.value = std::string(s.substr(valueStart, p - valueStart));
    ++p;
    while (p < s.size() && IsSpace(s[p])) ++p;
  }
  if (p >= s.size() || s[p] != '>') return std::nullopt;
  tag.length = p + 1;
  return tag;
}

std::optional<int> ReadInt(const std::string& v, int lo, int hi) {
  size_t p = 0;
  bool negative = false;
  if (p < v.size() && (v[p] == '+' || v[p] == '-')) negative = v[p++] == '-';
  if (p >= v.size() || v.size() - p > 6) return std::nullopt;
  int n = 0;
  for (; p < v.size(); ++p) {
    if (!std::isdigit(static_cast<unsigned char>(v[p]))) return std::nullopt;
    n = n * 10 + (v[p] - '0');
  }
  return std::clamp(negative ? -n : n, lo, hi);
}

std::string Percent(const char* property, double factor) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "<prosody %s='%d%%'>", property,
                static_cast<int>(std::lround(factor * 100)));
  return buf;
}

// The opening markup of one of the voice's own tags, or nothing for any other tag.
std::optional<std::string> OpenMarkup(const Tag& tag) {
  if (tag.name == "emph" && tag.attribute.empty()) return std::string("<emphasis>");
  if (tag.name == "rate" && tag.attribute == "speed") {
    // Each step of ten triples or thirds the speed.
    if (auto n = ReadInt(tag.value, -10, 10)) return Percent("rate", std::pow(3.0, *n / 10.0));
  }
  if (tag.name == "volume" && tag.attribute == "level") {
    if (auto n = ReadInt(tag.value, 0, 100)) return Percent("volume", *n / 100.0);
  }
  if (tag.name == "pitch" && (tag.attribute == "middle" || tag.attribute == "absmiddle")) {
    // One step is a semitone.
    if (auto n = ReadInt(tag.value, -10, 10)) return Percent("pitch", std::pow(2.0, *n / 12.0));
  }
  return std::nullopt;
}

const char* CloseMarkup(const std::string& name) {
  return name == "emph" ? "</emphasis>" : "</prosody>";
}

// Length of an entity at s (which starts with '&') that may pass through, else 0.
size_t EntityLength(std::string_view s) {
  static const std::string_view kEntities[] = {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"};
  for (std::string_view e : kEntities) {
    if (s.substr(0, e.size()) == e) return e.size();
  }
  return 0;
}

void AppendText(std::string& out, char c) {
  switch (c) {
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '&':
      out += "&amp;";
      return;
    default:
      // Control characters are not allowed in markup.
      if (static_cast<unsigned char>(c) < 0x20 && !IsSpace(c)) {
        out += ' ';
        return;
      }
      out += c;
  }
}

}  // namespace

std::string SpeechMarkupToSsml(std::string_view text, bool isXml) {
  std::string out = "<speak>";
  std::vector<std::string> open;
  for (size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    if (isXml && text[i] == '<') {
      if (std::optional<Tag> tag = ReadTag(rest)) {
        if (tag->closing && !open.empty() && open.back() == tag->name) {
          out += CloseMarkup(tag->name);
          open.pop_back();
          i += tag->length;
          continue;
        }
        if (!tag->closing) {
          if (std::optional<std::string> markup = OpenMarkup(*tag)) {
            out += *markup;
            open.push_back(tag->name);
            i += tag->length;
            continue;
          }
        }
      }
    }
    if (isXml && text[i] == '&') {
      if (const size_t n = EntityLength(rest)) {
        out.append(rest.substr(0, n));
        i += n;
        continue;
      }
    }
    AppendText(out, text[i]);
    ++i;
  }
  while (!open.empty()) {
    out += CloseMarkup(open.back());
    open.pop_back();
  }
  out += "</speak>";
  return out;
}

std::string SpeechEscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
