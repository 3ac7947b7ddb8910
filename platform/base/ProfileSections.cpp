#include "platform/base/ProfileSections.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/CodePage.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Views into the line, so that looking a key up makes no copies.
std::string_view Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII case ignored, double-byte characters compared as they are.
bool SameName(std::string_view a, std::string_view b) {
  const size_t n = b.size();
  if (a.size() != n) return false;
  for (size_t i = 0; i < n;) {
    const int len = MbCharLength(a.data() + i, n - i);
    if (len == 1) {
      if (Fold(a[i]) != Fold(b[i])) return false;
    } else if (a.compare(i, static_cast<size_t>(len), b.data() + i, static_cast<size_t>(len)) != 0) {
      return false;
    }
    i += static_cast<size_t>(len);
  }
  return true;
}

// What a line is: a section's header, an entry, or neither (blank, a comment), with the section's
// name or the entry's key. Read from the front only, since most lines are looked at and passed.
struct LineKind {
  enum class Kind { kOther, kSection, kEntry };
  Kind kind = Kind::kOther;
  std::string_view name;

  explicit LineKind(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at == text.size() || text[at] == ';') return;
    if (text[at] == '[') {
      kind = Kind::kSection;
      name = text.substr(at + 1);
      const size_t close = name.find(']');
      if (close != std::string_view::npos) name = name.substr(0, close);
      name = Trim(name);
      return;
    }
    kind = Kind::kEntry;
    const void* eq = std::memchr(text.data() + at, '=', text.size() - at);
    const size_t stop = eq ? static_cast<size_t>(static_cast<const char*>(eq) - text.data()) : text.size();
    name = Trim(text.substr(at, stop - at));
  }
  bool IsSection() const { return kind == Kind::kSection; }
  bool IsEntry() const { return kind == Kind::kEntry; }
};

// The longest run of the name's bytes that no matching name spells otherwise: bytes other than ASCII
// letters, which a match compares as they are (in a double-byte character too).
std::string_view CaseFreeRun(std::string_view name) {
  std::string_view best;
  size_t from = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    const bool letter = i < name.size() && Fold(name[i]) >= 'a' && Fold(name[i]) <= 'z';
    if (i < name.size() && !letter) continue;
    if (i - from > best.size()) best = name.substr(from, i - from);
    from = i + 1;
  }
  return best;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// How many sections an edit's look-ups remember: an edit works on one or two.
constexpr std::size_t kRemembered = 8;

}  // namespace

ProfileSections::ProfileSections(std::string text) : text_(std::move(text)) {}

std::optional<ProfileSections::Section> ProfileSections::Find(std::string_view name) const {
  for (const Found& f : found_) {
    if (SameName(f.name, name)) return f.section;
  }
  // Only lines that begin with "[" are read; the section ends at the header after its own.
  std::optional<Section> section;
  text_.ForEachLineWith(
      0, text_.Size(), "[",
      [&](const Line& line) {
        const LineKind kind(line.text);
        if (!kind.IsSection()) return true;
        if (section) {
          section->end = line.begin;
          return false;
        }
        if (SameName(kind.name, name)) section = Section{line.begin, line.next, text_.Size()};
        return true;
      },
      true);
  Remember(name, section);
  return section;
}

std::optional<ProfileSections::Line> ProfileSections::Entry(const Section& section,
                                                            std::string_view key) const {
  std::optional<Line> found;
  const auto match = [&](const Line& line) {
    if (line.begin >= section.end) return false;
    const LineKind kind(line.text);
    if (kind.IsEntry() && SameName(kind.name, key)) found = line;
    return !found;
  };
  // A line whose key matches holds those bytes of the key as they are: only such lines are read.
  const std::string_view anchor = CaseFreeRun(key);
  if (anchor.empty()) {
    text_.ForEachLine(section.body, match);
  } else {
    text_.ForEachLineWith(section.body, section.end, anchor, match);
  }
  return found;
}

void ProfileSections::ForEachSectionName(const NameVisit& visit) const {
  text_.ForEachLineWith(
      0, text_.Size(), "[",
      [&](const Line& line) {
        const LineKind kind(line.text);
        return !kind.IsSection() || visit(kind.name);
      },
      true);
}

void ProfileSections::ForEachKey(const Section& section, const NameVisit& visit) const {
  text_.ForEachLine(section.body, [&](const Line& line) {
    if (line.begin >= section.end) return false;
    const LineKind kind(line.text);
    return !kind.IsEntry() || visit(kind.name);
  });
}

std::optional<std::string_view> ProfileSections::ValueOf(std::string_view line) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Unquote(Trim(line.substr(eq + 1)));
}

long long ProfileSections::NumberOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  unsigned long long v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && Fold(c) >= 'a' && Fold(c) <= 'f') {
      d = Fold(c) - 'a' + 10;
    } else {
      break;
    }
    v = (v * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
  }
  const auto u = static_cast<unsigned>(v);
  return negative ? -static_cast<long long>(u) : static_cast<long long>(u);
}

void ProfileSections::EraseSection(const Section& section) {
  Erase(section.header, section.end);
}

void ProfileSections::EraseLine(const Line& line) {
  Erase(line.begin, line.next);
}

void ProfileSections::ReplaceLine(const Line& line, std::string_view text) {
  const size_t at = line.begin;
  Erase(line.begin, line.next);
  Insert(at, text);
}

void ProfileSections::AddEntry(const Section& section, std::string_view entry) {
  size_t at = section.end;
  while (at > section.body) {
    const std::optional<Line> before = text_.LineBefore(at);
    if (!before || !Trim(before->text).empty()) break;
    at = before->begin;
  }
  Insert(at, entry);
}

void ProfileSections::AddSection(std::string_view name, std::string_view entry) {
  const std::optional<Line> last = text_.LineBefore(text_.Size());
  if (last && !Trim(last->text).empty()) Insert(text_.Size(), "");
  const std::size_t header = text_.Size();
  const std::string line = "[" + std::string(name) + "]";
  Insert(header, line);
  // Unless the name spells something else in a header (a "]" in it), it is now the section of that name.
  if (SameName(LineKind(line).name, name)) Remember(name, Section{header, text_.Size(), text_.Size()});
  Insert(text_.Size(), entry);
}

void ProfileSections::Remember(std::string_view name, const std::optional<Section>& section) const {
  if (found_.size() == kRemembered) found_.erase(found_.begin());
  found_.push_back({std::string(name), section});
}

// A line taken out moves what follows it; taking out a header may make another of its name the first.
void ProfileSections::Erase(size_t begin, size_t end) {
  bool header = false;
  text_.ForEachLineWith(
      begin, end, "[",
      [&](const Line& line) {
        header = LineKind(line.text).IsSection();
        return !header;
      },
      true);
  text_.Erase(begin, end);
  if (header) {
    found_.clear();
    return;
  }
  // Lines without a header lie before a section's header or inside one section.
  const size_t length = end - begin;
  for (Found& f : found_) {
    if (!f.section) continue;
    Section& s = *f.section;
    if (end <= s.header) {
      s.header -= length;
      s.body -= length;
      s.end -= length;
    } else if (begin < s.end) {
      s.end -= length;
    }
  }
}

// A header put in ends the section it lands in and may be the first of its name.
void ProfileSections::Insert(size_t at, std::string_view line) {
  text_.Insert(at, line);
  if (line.find('\n') != std::string_view::npos) {
    found_.clear();
    return;
  }
  const LineKind kind(line);
  if (kind.IsSection()) {
    std::erase_if(found_, [&](const Found& f) { return SameName(f.name, kind.name); });
  }
  const size_t length = line.size() + 1;
  for (Found& f : found_) {
    if (!f.section) continue;
    Section& s = *f.section;
    if (at <= s.header) {
      s.header += length;
      s.body += length;
      s.end += length;
    } else if (at <= s.end) {
      s.end = kind.IsSection() ? at : s.end + length;
    }
  }
}
