// Where the key-word view puts the composition: rows of fixed texts, each key-word or phrase slot
// a choice box after the fixed text before it, the records each box offers and the line it starts
// on. Positions are content pixels of the view (the scroll origin at 0, 0).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "webdata/CatalogueRecords.h"

constexpr int kKeyWordBoxes = 128;
constexpr int kKeyWordRowHeight = 28;
constexpr int kKeyWordListHeight = 128;  // of an opened box
// Lines a box offers at most.
constexpr int kMaxBoxEntries = 20480;

// What the layout reads of a segment.
struct KeyWordSegment {
  int slotOrdinal = -1;  // 0..127: the segment's box; below 0 a fixed part
  int kind = -1;
  int category = 0;
  std::string text;
};

struct KeyWordRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// One shown box: the segment it serves, its lines (record indexes and texts, in table order), the
// line that matches the segment's text (-1: none) and where it stands.
struct KeyWordBox {
  int box = 0;
  int segment = 0;
  int kind = 0;
  std::vector<int> records;
  std::vector<std::string> texts;
  int selection = -1;
  int width = 0;
  RECT window{};  // the box's window with its opened list
};

struct KeyWordLayout {
  std::vector<KeyWordRect> rects;  // one per segment; zero for a slot whose box stays hidden
  std::vector<KeyWordBox> boxes;   // in list order
  int scrollWidth = 0;
  int scrollHeight = 0;
};

// Width of a box whose longest line has L bytes (L at least 6).
int KeyWordBoxWidth(int longest);

// A key word of category 1 with users is offered only to those users; everything else to everyone.
bool IsKeyPhraseVisibleToUser(const KeyPhraseRecord& record, const char* userName);

// Scroll sizes only grow from the given ones.
KeyWordLayout LayOutKeyWords(std::span<const KeyWordSegment> segments, std::span<const KeyPhraseRecord> records,
                             int artistId, const char* userName, int scrollWidth, int scrollHeight);

// Where the fixed texts are drawn: one rectangle per segment below slot 0 (others are skipped).
struct KeyWordText {
  int segment = 0;
  RECT rect{};
};
std::vector<KeyWordText> KeyWordTextPlaces(std::span<const KeyWordSegment> segments);
