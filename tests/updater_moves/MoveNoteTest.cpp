#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "updater/moves/MoveNote.h"

namespace {

NotedFile Content(std::uint64_t size, char digit) {
  NotedFile file;
  file.size = size;
  file.digest = std::string(64, digit);
  return file;
}

NotedFile Inode(std::uint64_t inode) {
  NotedFile file;
  file.inode = inode;
  return file;
}

// Names are bytes: a space, a line end, a percent sign and GB18030 text among them.
MoveNote SampleNote(int form) {
  MoveNote note;
  note.form = form;
  note.archive = "softup.rar";
  note.folders = {"plugins", "plugins/deep dir"};
  const bool inodes = form == 1;
  note.moves = {{"Orvane", inodes ? Inode(1201) : Content(1201, 'a'), inodes ? Inode(88) : Content(88, 'b')},
                {"plugins/deep dir/a b%.so", inodes ? Inode(1202) : Content(0, 'c'), {}},
                {"notes/line\nend", inodes ? Inode(1203) : Content(5, 'd'), {}},
                {"\xB1\xB3\xBE\xB0.txt",
                 inodes ? Inode(18446744073709551615ull) : Content(18446744073709551615ull, 'e'),
                 inodes ? Inode(7) : Content(7, 'f')}};
  return note;
}

bool SameFile(const NotedFile& a, const NotedFile& b) {
  return a.inode == b.inode && a.size == b.size && a.digest == b.digest;
}

bool SameNote(const MoveNote& a, const MoveNote& b) {
  if (a.form != b.form || a.archive != b.archive || a.folders != b.folders || a.moves.size() != b.moves.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.moves.size(); ++i) {
    const NotedMove &x = a.moves[i], &y = b.moves[i];
    if (x.relative != y.relative || !SameFile(x.newFile, y.newFile) || !SameFile(x.oldFile, y.oldFile)) return false;
  }
  return true;
}

}  // namespace

// Both forms: files by size and digest, and by inode as the updater of the previous version noted them.
TEST(MoveNote, ANoteReadsBackAsWritten) {
  for (const int form : {1, 2}) {
    SCOPED_TRACE("form " + std::to_string(form));
    const std::string text = MoveNoteText(SampleNote(form));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << "one line per record:\n" << text;
    MoveNote read;
    ASSERT_TRUE(ReadMoveNote(text, &read)) << text;
    EXPECT_TRUE(SameNote(read, SampleNote(form)));
  }
}

// A note that is not whole, or names anything but a plain path below the folder, is not acted on.
TEST(MoveNote, ANoteThatIsNotWholeOrLeavesTheFolderIsRefused) {
  const std::string whole = MoveNoteText(SampleNote(2));
  const std::string a = std::string(64, 'a'), b = std::string(64, 'b');
  const std::string orvane = "move 1201 " + a + " 88 " + b + " Orvane";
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
      {"bytes after its end", whole + "move 1 " + a + " - - x\n"},
      {"another header", replaced("orvane update moves 2", "orvane update moves 3")},
      {"a parent step", replaced(orvane, "move 1201 " + a + " 88 " + b + " ../Orvane")},
      {"an absolute path", replaced(orvane, "move 1201 " + a + " 88 " + b + " /etc/passwd")},
      {"an empty step", replaced("folder plugins\n", "folder plugins//x\n")},
      {"a path into staging", replaced("folder plugins\n", "folder .update-staging/x\n")},
      {"an archive in a folder", replaced("archive softup.rar", "archive data/softup.rar")},
      {"no new file", replaced(orvane, "move - - 88 " + b + " Orvane")},
      {"a number spelt twice", replaced(orvane, "move 01201 " + a + " 88 " + b + " Orvane")},
      {"a number past 64 bits", replaced(orvane, "move 18446744073709551616 " + a + " 88 " + b + " Orvane")},
      {"a short digest", replaced(orvane, "move 1201 " + a.substr(1) + " 88 " + b + " Orvane")},
      {"a digest in capitals", replaced(orvane, "move 1201 " + std::string(64, 'A') + " 88 " + b + " Orvane")},
      {"a size without its digest", replaced(orvane, "move 1201 " + a + " 88 - Orvane")},
      {"a file by inode in a note of content", replaced(orvane, "move 1201 88 Orvane")},
      {"an escape of a plain byte", replaced(" Orvane", " %4Frvane")},
      {"a cut escape", replaced("a%20b%25.so", "a%2")},
      {"an unknown record", replaced("folder plugins\n", "copy plugins\n")},
      {"a folder after the moves", whole.substr(0, whole.rfind("end")) + "folder late\nend\n"},
  };
  for (const auto& c : cases) {
    MoveNote note;
    EXPECT_FALSE(ReadMoveNote(c.text, &note)) << c.what << ":\n" << c.text;
  }
}

// A note beyond what any update writes is refused before anything is looked at: a name other than
// the updater's own archive, more moves or folders than an update may place, a name deeper than an
// entry may be.
TEST(MoveNote, ANoteBeyondWhatAnUpdateWritesIsRefused) {
  constexpr int kMost = static_cast<int>(kMostUpdateNames), kDeepest = static_cast<int>(kDeepestUpdateName);
  auto note = [](const std::string& archive, const std::string& records) {
    return "orvane update moves 1\narchive " + archive + "\n" + records + "end\n";
  };
  auto moves = [](int count) {
    std::string records;
    for (int i = 0; i < count; ++i) records += "move " + std::to_string(i + 1) + " 0 n" + std::to_string(i) + "\n";
    return records;
  };
  auto folders = [](int count) {
    std::string records;
    for (int i = 0; i < count; ++i) records += "folder f" + std::to_string(i) + "\n";
    return records;
  };
  auto deep = [](int steps) {
    std::string path = "f";
    for (int i = 1; i < steps; ++i) path += "/f";
    return path;
  };
  const struct {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"the updater's archive", note("softup.rar", moves(2)), true},
      {"the settings as the archive", note("Quenzo.ini", ""), false},
      {"an MP3 as the archive", note("a.mp3", ""), false},
      {"as many moves as an update may place", note("softup.rar", moves(kMost)), true},
      {"one move more", note("softup.rar", moves(kMost + 1)), false},
      {"folders and moves beyond the bound", note("softup.rar", folders(kMost / 2) + moves(kMost / 2 + 1)), false},
      {"a name as deep as an entry may be", note("softup.rar", "move 1 0 " + deep(kDeepest) + "\n"), true},
      {"a name one step deeper", note("softup.rar", "move 1 0 " + deep(kDeepest + 1) + "\n"), false},
      {"a folder one step deeper", note("softup.rar", "folder " + deep(kDeepest + 1) + "\n"), false},
  };
  for (const auto& c : cases) {
    MoveNote read;
    EXPECT_EQ(ReadMoveNote(c.text, &read), c.read) << c.what;
  }
}
