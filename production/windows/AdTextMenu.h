// The right-button menu of the advertisement text: which items it offers for the caret or the
// selection, which segment range it is for, and what each item sends. Ranges hold byte positions
// of the program text, as do the positions the text control reports.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Types.h"

struct AdTextRange {
  std::int32_t firstChar = 0;
  std::int32_t endChar = 0;
  std::int32_t kind = 0;  // -1 fixed part, 2 key word, 3 phrase
  char text[256] = {};
};

constexpr int kMaxAdTextRanges = 256;

// Menu modes: the tagging items (a new control, the selection page) or the segment items.
constexpr int kTaggingMenu = 0;
constexpr int kSegmentMenu = 1;

enum AdTextMenuId : UINT {
  kMenuSetTime = 101,
  kMenuSetKey = 102,
  kMenuSetPhrase = 103,
  kMenuSetActive = 104,
  kMenuDeletePhrase = 105,
  kMenuInsertPhrase = 106,
  kMenuAppendPhrase = 107,
  kMenuAppendKey = 108,
  kMenuInsertKey = 109,
};

struct AdTextMenuItem {
  UINT id;
  const char* text;
};

struct AdTextMenu {
  std::vector<AdTextMenuItem> items;  // empty: no menu
  int currentRange = -1;              // the range the menu is for; -1 leaves the old one
};

// The menu for a selection from selFirst to selEnd (equal for a caret), whose text is selected.
AdTextMenu BuildAdTextMenu(int menuMode, std::span<const AdTextRange> ranges, int selFirst, int selEnd,
                           const std::string& selected);

// Where an item's command goes: the main window (tagging) or the owner (segment commands).
struct AdTextCommand {
  bool toOwner = false;
  WPARAM code = 0;
  LPARAM detail = 0;
};
// False for an id that is no item of the menu.
bool AdTextCommandOf(UINT id, AdTextCommand* out);
