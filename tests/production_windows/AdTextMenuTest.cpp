/*
 * Checks how a right-click menu is built and what its items send. BuildAdTextMenu takes a menu
 * mode, the text's ranges, a selection in byte positions and the selected text, and returns the
 * items with the index of the range they act on. AdTextCommandOf maps an item id to the notice it
 * sends and to the window that gets it. Mode 0 always gives the tagging items 101 to 104. Mode 1
 * offers items only for a caret at a range start, or for a selection starting at a phrase or key
 * word whose selected text equals that range's text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "production/windows/AdTextMenu.h"

namespace {

AdTextRange Range(int first, int end, int kind, const char* text) {
  AdTextRange r;
  r.firstChar = first;
  r.endChar = end;
  r.kind = kind;
  std::strncpy(r.text, text, sizeof r.text - 1);
  return r;
}

// "欢迎光临" fixed, "好运超市" key word, "本店" fixed, "全场八折" phrase (byte positions).
const std::vector<AdTextRange> kRanges = {
    Range(0, 8, -1, "欢迎光临"), Range(8, 16, 2, "好运超市"), Range(16, 20, -1, "本店"), Range(20, 28, 3, "全场八折"),
};

// Collects the item ids in menu order, so the cases also check the order.
std::vector<UINT> Ids(const AdTextMenu& m) {
  std::vector<UINT> ids;
  for (const auto& item : m.items) ids.push_back(item.id);
  return ids;
}

TEST(AdTextMenu, ItemsFollowTheCaretOrTheSelection) {
  struct Case {
    const char* what;
    int mode, first, end;
    const char* selected;
    std::vector<UINT> ids;
    int range;
  };
  // A caret at any range start, fixed ones included, gives 106 and 109 with that range. The range
  // is -1 whenever no item is offered, and also in mode 0.
  const Case cases[] = {
      {"caret at the third segment's start", 1, 16, 16, "", {106, 109}, 2},
      {"caret at the first character", 1, 0, 0, "", {106, 109}, 0},
      {"caret inside a segment", 1, 10, 10, "", {}, -1},
      {"a whole phrase", 1, 20, 28, "全场八折", {105, 106, 107, 109, 108}, 3},
      {"a whole key word", 1, 8, 16, "好运超市", {106, 107, 109, 108}, 1},
      {"a fixed part", 1, 16, 20, "本店", {}, -1},
      {"the start of a phrase with its text", 1, 20, 24, "全场八折", {105, 106, 107, 109, 108}, 3},
      {"part of a phrase", 1, 20, 24, "全场", {}, -1},
      {"no range starts there", 1, 2, 8, "迎光临", {}, -1},
      {"the selection page's menu", 0, 3, 3, "", {101, 102, 103, 104}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AdTextMenu m = BuildAdTextMenu(c.mode, kRanges, c.first, c.end, c.selected);
    EXPECT_EQ(Ids(m), c.ids);
    EXPECT_EQ(m.currentRange, c.range);
  }
  EXPECT_STREQ(BuildAdTextMenu(1, kRanges, 16, 16, "").items[0].text, "当前位置添加短语[&InsertPhr]");
  EXPECT_STREQ(BuildAdTextMenu(1, kRanges, 8, 16, "好运超市").items[1].text, "当前关键词后面添加短语[&AppendPhr]");
  EXPECT_STREQ(BuildAdTextMenu(1, kRanges, 20, 28, "全场八折").items[0].text, "删除该短语[&DeletePhr]");
}

TEST(AdTextMenu, EachItemSendsItsCommand) {
  struct Case {
    UINT id;
    bool toOwner;
    WPARAM code;
    LPARAM detail;
  };
  // Items 101 to 104 go to the main window as PN_TEXT_TAG, with details 1 to 4 as the 101 and 104
  // cases show. Items 105 to 109 go to the owner as PN_TEXT_COMMAND, with 108 and 109 sending 24
  // and 23.
  const Case cases[] = {{101, false, PN_TEXT_TAG, 1},     {104, false, PN_TEXT_TAG, 4},
                        {105, true, PN_TEXT_COMMAND, 2},  {106, true, PN_TEXT_COMMAND, 3},
                        {107, true, PN_TEXT_COMMAND, 4},  {108, true, PN_TEXT_COMMAND, 24},
                        {109, true, PN_TEXT_COMMAND, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    AdTextCommand command;
    ASSERT_TRUE(AdTextCommandOf(c.id, &command));
    EXPECT_EQ(command.toOwner, c.toOwner);
    EXPECT_EQ(command.code, c.code);
    EXPECT_EQ(command.detail, c.detail);
  }
  AdTextCommand command;
  // An id outside 101 to 109 maps to no command.
  EXPECT_FALSE(AdTextCommandOf(110, &command));
}

}  // namespace
