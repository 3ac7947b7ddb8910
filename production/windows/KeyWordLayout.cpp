/*
 * Places a composition's segments for the key-word view: each fixed text starts at the left
 * margin, and each key-word or phrase slot takes a box right after the fixed text before it and
 * closes that row. Boxes are filled from catalogue records of the view's artist, kind and
 * category, with key words limited by user, and scroll sizes only grow past the given ones.
 * KeyWordTextPlaces walks the rows again to give the drawing rectangles of the fixed texts.
 */
#include "production/windows/KeyWordLayout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMargin = 3;
constexpr int kRowTop = 6;
constexpr int kTextTop = 12;
constexpr int kPixelsPerByte = 6;

// A fixed width per byte, not per glyph: a four-byte text is 24 pixels.
int TextWidth(const std::string& text) { return kPixelsPerByte * static_cast<int>(text.size()); }

// The lines of a slot's box: records of the view's artist with the slot's kind and category.
void FillBox(KeyWordBox& box, const KeyWordSegment& s, std::span<const KeyPhraseRecord> records, int artistId,
             const char* userName, int* longest) {
  // Records are taken in table order until the box holds kMaxBoxEntries lines; strnlen keeps a
  // text without a terminator within its array.
  for (std::size_t i = 0; i < records.size() && box.records.size() < kMaxBoxEntries; ++i) {
    const KeyPhraseRecord& r = records[i];
    if (r.kind != s.kind || r.artistId != artistId || r.category != s.category) continue;
    if (s.kind == 2 && !IsKeyPhraseVisibleToUser(r, userName)) continue;
    const std::size_t length = strnlen(r.text, sizeof r.text);
    box.records.push_back(static_cast<int>(i));
    box.texts.emplace_back(r.text, length);
    *longest = std::max(*longest, static_cast<int>(length));
  }
  // The first line equal to the segment's text is selected, so among duplicate lines the earliest
  // wins.
  const auto match = std::find(box.texts.begin(), box.texts.end(), s.text);
  box.selection = match == box.texts.end() ? -1 : static_cast<int>(match - box.texts.begin());
}

}  // namespace

int KeyWordBoxWidth(int longest) {
  // Longer lines get fewer pixels per byte: 6 gives 72, 15 gives 147, 25 gives 187.
  if (longest < 10) return 10 * longest + 12;
  if (longest < 20) return 9 * longest + 12;
  return 7 * longest + 12;
}

bool IsKeyPhraseVisibleToUser(const KeyPhraseRecord& record, const char* userName) {
  // Only a kind 2, category 1 record with its first user name set is restricted; its entries are
  // then compared with the user name up to each entry's size.
  if (record.kind != 2 || record.category != 1 || record.users[0][0] == '\0') return true;
  const char* user = userName != nullptr ? userName : "";
  for (const auto& name : record.users) {
    if (strncmp(name, user, sizeof name) == 0) return true;
  }
  return false;
}

KeyWordLayout LayOutKeyWords(std::span<const KeyWordSegment> segments, std::span<const KeyPhraseRecord> records,
                             int artistId, const char* userName, int scrollWidth, int scrollHeight) {
  KeyWordLayout layout;
  layout.rects.resize(segments.size());
  layout.scrollWidth = scrollWidth;
  layout.scrollHeight = scrollHeight;
  int row = 0;
  int textWidth = 0;
  bool afterText = false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const KeyWordSegment& s = segments[i];
    const int top = kKeyWordRowHeight * row + kRowTop;
    // Ordinals outside 0..127 are laid out as fixed text.
    if (s.slotOrdinal < 0 || s.slotOrdinal >= kKeyWordBoxes) {
      // Two fixed texts in a row: the second starts a new row.
      if (afterText) ++row;
      // Kept so a slot on this row starts after the text: a 24-pixel text gets a rect at x 3 and
      // the box after it x 27, both at y 6 on row 0.
      textWidth = TextWidth(s.text);
      layout.rects[i] = {kMargin, kKeyWordRowHeight * row + kRowTop, textWidth, kKeyWordRowHeight};
      layout.scrollHeight = std::max(layout.scrollHeight, kKeyWordRowHeight * (row + 1) + kRowTop);
      afterText = true;
      continue;
    }
    // Slots of other kinds still take a row but keep a zero rect and get no box.
    if (s.kind == 2 || s.kind == 3) {
      KeyWordBox box;
      box.box = s.slotOrdinal;
      box.segment = static_cast<int>(i);
      box.kind = s.kind;
      // Starting at 6 gives every box at least KeyWordBoxWidth(6), 72 pixels.
      int longest = 6;
      FillBox(box, s, records, artistId, userName, &longest);
      box.width = KeyWordBoxWidth(longest);
      const int left = textWidth + kMargin;
      layout.rects[i] = {left, top, box.width, kKeyWordRowHeight};
      box.window = RECT{left, top, left + box.width, top + kKeyWordListHeight};
      layout.scrollWidth = std::max(layout.scrollWidth, left + box.width);
      // The rows scroll, not the opened list: it drops over whatever lies below the view.
      layout.scrollHeight = std::max(layout.scrollHeight, top + kKeyWordRowHeight);
      layout.boxes.push_back(std::move(box));
    }
    // A slot ends its row.
    ++row;
    textWidth = 0;
    afterText = false;
  }
  return layout;
}

std::vector<KeyWordText> KeyWordTextPlaces(std::span<const KeyWordSegment> segments) {
  std::vector<KeyWordText> places;
  int row = 0;
  bool afterText = false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const KeyWordSegment& s = segments[i];
    if (s.slotOrdinal >= 0) {
      ++row;
      afterText = false;
      continue;
    }
    // A text right after another text moves down a row, as in the layout; texts sit at y 12 of
    // their row, so row 1's text starts at 40 where its layout rect starts at 34.
    if (afterText) ++row;
    const int top = kKeyWordRowHeight * row + kTextTop;
    // The rectangle holds right and bottom edges: a 24-pixel text spans x 3 to 27.
    places.push_back({static_cast<int>(i), RECT{kMargin, top, TextWidth(s.text) + kMargin, top + kKeyWordRowHeight}});
    afterText = true;
  }
  return places;
}
