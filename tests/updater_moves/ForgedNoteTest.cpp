// Notes of moves that no install of the updater writes, as a damaged disk, another program or a
// person may leave them, over a program folder that holds the user's settings, MP3 files and
// folders: the recovery at a start touches nothing of the user's, whatever the note names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/updater/ZipBuilder.h"
#include "updater/moves/FileIdentity.h"
#include "updater/moves/MoveNote.h"
#include "updater/moves/PendingUpdate.h"
#include "updater/moves/Sha256.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path.string(), bytes);
}

// What the user has in the folder and beside it, by path: the bytes of a file, "folder", or where a
// link points.
using Belongings = std::map<std::string, std::string>;

Belongings Look(const fs::path& root) {
  Belongings seen;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = it->path().lexically_relative(root).string();
    // Staging is the update's; the lock file the recovery takes is the program's.
    if (relative == "program/Orvane.lock") continue;
    if (relative.rfind("program/.update-staging", 0) == 0) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink()) {
      seen[relative] = "link to " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      seen[relative] = "folder";
    } else {
      seen[relative] = ReadFile(it->path().string());
    }
  }
  return seen;
}

class ForgedNote : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("forged-note-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    program_ = root_ / "program";
    Write(program_ / "Orvane", "the program");
    Write(program_ / "Quenzo.ini", "[Ardento]\nthe user's settings\n");
    Write(program_ / "广告.mp3", "the user's advertisement");
    Write(program_ / "output/早安.mp3", "an MP3 the user made");
    Write(root_ / "outside/secret", "a file outside the folder");
    Write(staging() / "files/.keep", "");
    fs::create_directories(staging() / "backup");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path staging() const { return program_ / ".update-staging"; }

  // A file as a note of the form knows it: by inode, or by the size and digest of the bytes given;
  // in the third form also by the identity of the file at path where that holds those bytes.
  NotedFile Noted(int form, const fs::path& path, const std::string& bytes) const {
    NotedFile file;
    if (form == 1) {
      struct stat st {};
      file.inode = lstat(path.c_str(), &st) == 0 ? st.st_ino : 999999999;
      return file;
    }
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    file.size = bytes.size();
    file.digest = sha.HexDigest();
    FileStat st;
    if (form == 3 && StatAt(AT_FDCWD, path.c_str(), &st) && S_ISREG(st.mode) && ReadFile(path.string()) == bytes) {
      file.identity = st.identity;
    }
    return file;
  }

  void Note(int form, const std::string& archive, const std::vector<NotedMove>& moves) {
    MoveNote note;
    note.form = form;
    note.archive = archive;
    note.moves = moves;
    Write(staging() / "moves", MoveNoteText(note));
  }

  fs::path root_, program_;
};

}  // namespace

// In notes of every form: by inode, as the updater of an earlier version wrote them, by content, and
// by content and identity.
TEST_F(ForgedNote, NothingOfTheUsersIsMovedOrRemoved) {
  const struct {
    const char* what;
    std::function<void(ForgedNote*, int form)> make;
  } cases[] = {
      {"the settings named as the used archive", [](ForgedNote* t, int form) { t->Note(form, "Quenzo.ini", {}); }},
      {"the user's MP3 named as the used archive", [](ForgedNote* t, int form) { t->Note(form, "广告.mp3", {}); }},
      {"the program file named as the used archive", [](ForgedNote* t, int form) { t->Note(form, "Orvane", {}); }},
      {"a move that takes the user's output folder for an old file",
       [](ForgedNote* t, int form) {
         Write(t->staging() / "files/output", "a new file");
         t->Note(form, "softup.rar",
                 {{"output", t->Noted(form, t->staging() / "files/output", "a new file"),
                   t->Noted(form, t->program_ / "output", "an old file")}});
       }},
      {"a roll back that takes the user's MP3 for a new file",
       [](ForgedNote* t, int form) {
         // The second move cannot be finished (its new file is gone), so the moves are rolled back.
         t->Note(form, "softup.rar",
                 {{"广告.mp3", t->Noted(form, t->program_ / "广告.mp3", "a new advertisement"), {}},
                  {"Orvane", t->Noted(form, t->staging() / "files/Orvane", "a new program"),
                   t->Noted(form, t->program_ / "Orvane", "the program")}});
       }},
      {"a link in staging taken for a new file",
       [](ForgedNote* t, int form) {
         fs::create_symlink(t->root_ / "outside/secret", t->staging() / "files/libnew.so");
         t->Note(form, "softup.rar",
                 {{"libnew.so", t->Noted(form, t->staging() / "files/libnew.so", "a file outside the folder"), {}}});
       }},
  };
  for (const int form : {1, 2, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", form " + std::to_string(form));
      SetUp();
      c.make(this, form);
      const Belongings before = Look(root_);
      EXPECT_NE(FinishPendingUpdate(program_.string()), PendingOutcome::kFinished);
      const Belongings after = Look(root_);
      for (const auto& [path, what] : before) {
        const auto now = after.find(path);
        EXPECT_TRUE(now != after.end() && now->second == what) << path << " was " << what;
      }
      for (const auto& [path, what] : after) {
        EXPECT_TRUE(before.count(path)) << path << " appeared: " << what;
      }
    }
  }
}

// A note beyond what an update may place is refused as it is read, before any file is looked at or
// moved: a move at the bottom of a folder chain deeper than an entry may be, and more moves than an
// archive may hold.
TEST_F(ForgedNote, ANoteBeyondAnUpdatesBoundsMovesNothing) {
  std::string deep = "d";
  for (std::size_t i = 1; i < kDeepestUpdateName; ++i) deep += "/d";
  const std::string name = deep + "/lib.so";
  Write(program_ / name, "the old library");
  Write(staging() / "files" / name, "the new library");
  for (const int form : {1, 2, 3}) {
    SCOPED_TRACE("form " + std::to_string(form));
    Note(form, "softup.rar",
         {{name, Noted(form, staging() / "files" / name, "the new library"),
           Noted(form, program_ / name, "the old library")}});
    EXPECT_EQ(FinishPendingUpdate(program_.string()), PendingOutcome::kStuck);
    EXPECT_EQ(ReadFile((program_ / name).string()), "the old library");
    EXPECT_EQ(ReadFile((staging() / "files" / name).string()), "the new library");
  }
  std::vector<NotedMove> many(kMostUpdateNames + 1);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i] = {"n" + std::to_string(i), Noted(2, program_ / "none", "new"), {}};
  }
  Note(2, "softup.rar", many);
  EXPECT_EQ(FinishPendingUpdate(program_.string()), PendingOutcome::kStuck);
  EXPECT_TRUE(fs::exists(staging() / "moves"));
}
