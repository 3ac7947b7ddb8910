#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "updater/moves/MoveNote.h"

namespace {

MoveNote SampleNote() {
  MoveNote note;
  note.archive = "softup.rar";
  note.folders = {"plugins", "plugins/deep dir"};
  // Names are bytes: a space, a line end, a percent sign and GB18030 text among them.
  note.moves = {{"Orvane", 1201, 88}, {"plugins/deep dir/a b%.so", 1202, 0}, {"notes/line\nend", 1203, 0},
                {"\xB1\xB3\xBE\xB0.txt", 18446744073709551615ull, 7}};
  return note;
}

bool SameNote(const MoveNote& a, const MoveNote& b) {
  if (a.archive != b.archive || a.folders != b.folders || a.moves.size() != b.moves.size()) return false;
  for (std::size_t i = 0; i < a.moves.size(); ++i) {
    const NotedMove &x = a.moves[i], &y = b.moves[i];
    if (x.relative != y.relative || x.newFile != y.newFile || x.oldFile != y.oldFile) return false;
  }
  return true;
}

}  // namespace

TEST(MoveNote, ANoteReadsBackAsWritten) {
  const std::string text = MoveNoteText(SampleNote());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << "one line per record:\n" << text;
  MoveNote read;
  ASSERT_TRUE(ReadMoveNote(text, &read)) << text;
  EXPECT_TRUE(SameNote(read, SampleNote()));
}

// A note that is not whole, or names anything but a plain path below the folder, is not acted on.
TEST(MoveNote, ANoteThatIsNotWholeOrLeavesTheFolderIsRefused) {
  const std::string whole = MoveNoteText(SampleNote());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut before its end", whole.substr(0, whole.rfind("end"))},
      {"without its last line end", whole.substr(0, whole.size() - 1)},
      {"bytes after its end", whole + "move 1 0 x\n"},
      {"another header", replaced("orvane update moves 1", "orvane update moves 2")},
      {"a parent step", replaced("move 1201 88 Orvane", "move 1201 88 ../Orvane")},
      {"an absolute path", replaced("move 1201 88 Orvane", "move 1201 88 /etc/passwd")},
      {"an empty step", replaced("folder plugins\n", "folder plugins//x\n")},
      {"a path into staging", replaced("folder plugins\n", "folder .update-staging/x\n")},
      {"an archive in a folder", replaced("archive softup.rar", "archive data/softup.rar")},
      {"no new file", replaced("move 1201 88", "move 0 88")},
      {"a number spelt twice", replaced("move 1201 88", "move 01201 88")},
      {"a number past 64 bits", replaced("move 1201 88", "move 18446744073709551616 88")},
      {"an escape of a plain byte", replaced("Orvane", "%4Frvane")},
      {"a cut escape", replaced("a%20b%25.so", "a%2")},
      {"an unknown record", replaced("folder plugins\n", "copy plugins\n")},
      {"a folder after the moves", whole.substr(0, whole.rfind("end")) + "folder late\nend\n"},
  };
  for (const auto& c : cases) {
    MoveNote note;
    EXPECT_FALSE(ReadMoveNote(c.text, &note)) << c.what << ":\n" << c.text;
  }
}
