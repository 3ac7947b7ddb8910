/*
 * Chooses the right-button items for the advertisement text and maps a clicked item id to the
 * command it sends. BuildAdTextMenu compares the caret or the selection with the segment ranges
 * and copies one of the fixed tables into the menu. AdTextCommandOf is asked later with the id the
 * user picked. Both read only the constant tables here and keep no state between calls.
 */
#include "production/windows/AdTextMenu.h"

#include <cstring>

#include "common/PrivateNotify.h"

namespace {

const AdTextMenuItem kTagging[] = {
    {kMenuSetTime, "设定时间[&SetTime]"},
    {kMenuSetKey, "标定关键字[Set&Key]"},
    {kMenuSetPhrase, "标定短语[Set&Phrase]"},
    {kMenuSetActive, "标定段落[SetA&ctive]"},
};

const AdTextMenuItem kAtCaret[] = {
    {kMenuInsertPhrase, "当前位置添加短语[&InsertPhr]"},
    {kMenuInsertKey, "当前位置添加关键词[&InsertKey]"},
};

const AdTextMenuItem kOnPhrase[] = {
    {kMenuDeletePhrase, "删除该短语[&DeletePhr]"},
    {kMenuInsertPhrase, "当前短语前加入短语[&InsertPhr]"},
    {kMenuAppendPhrase, "当前短语后面添加短语[&AppendPhr]"},
    {kMenuInsertKey, "当前短语前加入关键词[&InsertKey]"},
    {kMenuAppendKey, "当前短语后面添加关键词[&AppendKey]"},
};

// A key word is never deleted from this menu; only a phrase is.
const AdTextMenuItem kOnKeyWord[] = {
    {kMenuInsertPhrase, "当前关键词前加入短语[&InsertPhr]"},
    {kMenuAppendPhrase, "当前关键词后面添加短语[&AppendPhr]"},
    {kMenuInsertKey, "当前关键词前加入关键词[&InsertKey]"},
    {kMenuAppendKey, "当前关键词后面添加关键词[&AppendKey]"},
};

struct CommandRow {
  UINT id;
  AdTextCommand command;
};

// Every id used in the item tables has one row here. The four tagging ids have toOwner false, and
// the segment ids have true. Detail 3/4 means a phrase before/after the current segment, and 23/24
// a key word before/after it.
const CommandRow kCommands[] = {
    {kMenuSetTime, {false, PN_TEXT_TAG, 1}},         {kMenuSetKey, {false, PN_TEXT_TAG, 2}},
    {kMenuSetPhrase, {false, PN_TEXT_TAG, 3}},       {kMenuSetActive, {false, PN_TEXT_TAG, 4}},
    {kMenuDeletePhrase, {true, PN_TEXT_COMMAND, 2}}, {kMenuInsertPhrase, {true, PN_TEXT_COMMAND, 3}},
    {kMenuAppendPhrase, {true, PN_TEXT_COMMAND, 4}}, {kMenuAppendKey, {true, PN_TEXT_COMMAND, 24}},
    {kMenuInsertKey, {true, PN_TEXT_COMMAND, 23}},
};

template <std::size_t N>
std::vector<AdTextMenuItem> Items(const AdTextMenuItem (&table)[N]) {
  return std::vector<AdTextMenuItem>(table, table + N);
}

}  // namespace

AdTextMenu BuildAdTextMenu(int menuMode, std::span<const AdTextRange> ranges, int selFirst, int selEnd,
                           const std::string& selected) {
  AdTextMenu menu;
  if (menuMode == kTaggingMenu) {
    menu.items = Items(kTagging);
    return menu;
  }
  // A caret gets the insert items only when some range begins exactly at it. With no such range
  // the menu stays empty and currentRange stays -1.
  if (selFirst == selEnd) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (ranges[i].firstChar != selFirst) continue;
      menu.currentRange = static_cast<int>(i);
      menu.items = Items(kAtCaret);
      break;
    }
    return menu;
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const AdTextRange& r = ranges[i];
    // A selection matches a range that begins where it begins and either ends where it ends or has
    // the same text. For example, range 10..16 with text "abc" matches a selection 10..14 whose
    // text is "abc". Only the first match is used.
    if (r.firstChar != selFirst || (r.endChar != selEnd && selected != r.text)) continue;
    if (r.kind == 3) menu.items = Items(kOnPhrase);
    if (r.kind == 2) menu.items = Items(kOnKeyWord);
    // A fixed part offers nothing, and the menu's range stays as it was.
    if (!menu.items.empty()) menu.currentRange = static_cast<int>(i);
    break;
  }
  return menu;
}

bool AdTextCommandOf(UINT id, AdTextCommand* out) {
  for (const CommandRow& row : kCommands) {
    if (row.id != id) continue;
    *out = row.command;
    return true;
  }
  return false;
}
