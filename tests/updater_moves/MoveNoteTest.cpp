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

// The file itself as well, where its file system keeps a birth time; one was last changed before
// 1970 (as an archive entry without a date leaves it).
NotedFile Identified(std::uint64_t size, char digit, std::uint64_t inode) {
  NotedFile file = Content(size, digit);
  file.identity = {true, 2049, inode, 1797497371, 251540881, digit == 'f' ? -2147483648LL : 1710498600, 0};
  return file;
}

NotedFile Inode(std::uint64_t inode) {
  NotedFile file;
  file.inode = inode;
  return file;
}

// Names are bytes: a space, a line end, a percent sign and GB18030 text among them. In the third
// form one file has no identity (its file system keeps no birth time).
MoveNote SampleNote(int form) {
  MoveNote note;
  note.form = form;
  note.archive = "softup.rar";
  note.folders = {"plugins", "plugins/deep dir"};
  auto file = [form](std::uint64_t size, char digit, std::uint64_t inode) {
    if (form == 1) return Inode(inode);
    return form == 3 && digit != 'c' ? Identified(size, digit, inode) : Content(size, digit);
  };
  note.moves = {{"Orvane", file(1201, 'a', 1201), file(88, 'b', 88)},
                {"plugins/deep dir/a b%.so", file(0, 'c', 1202), {}},
                {"notes/line\nend", file(5, 'd', 1203), {}},
                {"\xB1\xB3\xBE\xB0.txt", file(18446744073709551615ull, 'e', 18446744073709551615ull), file(7, 'f', 7)}};
  return note;
}

bool SameFile(const NotedFile& a, const NotedFile& b) {
  return a.inode == b.inode && a.size == b.size && a.digest == b.digest && a.identity == b.identity;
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

// Every form: files by size, digest and identity, by size and digest, and by inode as updaters of
// earlier versions noted them.
TEST(MoveNote, ANoteReadsBackAsWritten) {
  for (const int form : {1, 2, 3}) {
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
      {"another header", replaced("orvane update moves 2", "orvane update moves 4")},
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

// A file's identity in the third form is whole and spelt one way, or "-".
TEST(MoveNote, AnIdentityThatIsNotWholeIsRefused) {
  const std::string whole = MoveNoteText(SampleNote(3));
  const std::string identity = "2049:1201:1797497371.251540881:1710498600.000000000";
  ASSERT_NE(whole.find(identity), std::string::npos) << whole;
  const struct {
    const char* what;
    std::string spelt;
  } cases[] = {
      {"no identity", ""},
      {"a part missing", "2049:1201:1797497371.251540881"},
      {"a time without its nanoseconds", "2049:1201:1797497371:1710498600.000000000"},
      {"nanoseconds of fewer digits", "2049:1201:1797497371.25154088:1710498600.000000000"},
      {"ten digits of nanoseconds", "2049:1201:1797497371.2515408810:1710498600.000000000"},
      {"a sign in the nanoseconds", "2049:1201:1797497371.+25154088:1710498600.000000000"},
      {"a leading zero", "2049:01201:1797497371.251540881:1710498600.000000000"},
      {"minus zero seconds", "2049:1201:-0.000000005:1710498600.000000000"},
      {"a minus before a device", "-2049:1201:1797497371.251540881:1710498600.000000000"},
      {"a part too many", identity + ":7"},
      {"a sign", "+2049:1201:1797497371.251540881:1710498600.000000000"},
  };
  for (const auto& c : cases) {
    std::string text = whole;
    text.replace(text.find(identity), identity.size(), c.spelt);
    MoveNote note;
    EXPECT_FALSE(ReadMoveNote(text, &note)) << c.what << ":\n" << text;
  }
  std::string unknown = whole;
  unknown.replace(unknown.find(identity), identity.size(), "-");
  MoveNote note;
  ASSERT_TRUE(ReadMoveNote(unknown, &note)) << unknown;
  EXPECT_FALSE(note.moves[0].newFile.identity.known);
  EXPECT_EQ(note.moves[0].newFile.digest, std::string(64, 'a'));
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
