#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SmallDisk.h"
#include "TempFolder.h"
#include "platform/base/Base.h"
#include "platform/base/ProfileEdit.h"

namespace {

std::string ReadAll(const std::string& native) {
  std::string data;
  FILE* f = std::fopen(native.c_str(), "rb");
  if (f == nullptr) return data;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  std::fclose(f);
  return data;
}

void WriteAll(const std::string& native, const std::string& data) {
  FILE* f = std::fopen(native.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

class Profile : public ::testing::Test {
 protected:
  std::string Get(const char* section, const char* key, const char* fallback = "dflt", DWORD size = 256) {
    std::vector<char> buffer(size + 1, '#');
    const DWORD n = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file.c_str());
    return std::string(buffer.data(), n);
  }

  TempFolder dir;
  std::string file = dir / "Quenzo.ini";
};

TEST_F(Profile, MissingFileGivesDefaultsAndIsNotCreatedByReadsOrDeletes) {
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "软件界面颜色", -100, file.c_str()), static_cast<UINT>(-100));
  EXPECT_EQ(Get("Ardento", "key"), "dflt");
  EXPECT_EQ(Get("Ardento", "key", "trailing   "), "trailing");
  EXPECT_EQ(Get("Ardento", "key", nullptr), "");
  EXPECT_TRUE(WritePrivateProfileString("Ardento", "key", nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Ardento", nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Profile, FirstWriteCreatesTheFileInCodePage936) {
  ASSERT_TRUE(WritePrivateProfileString("Ardento", "制作广告重复次数", "3", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Ardento", "音乐广告输出左音量调整", "-20", file.c_str()));
  EXPECT_EQ(ReadAll(file), "[Ardento]\r\n制作广告重复次数=3\r\n音乐广告输出左音量调整=-20\r\n");
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "制作广告重复次数", -100, file.c_str()), 3u);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("ardento", "音乐广告输出左音量调整", -100, file.c_str())),
            -20);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Ardento", "最新软件版本", -100, file.c_str())), -100);
  ASSERT_TRUE(WritePrivateProfileString("Ardento", "制作广告重复次数", "5", file.c_str()));
  EXPECT_EQ(Get("Ardento", "制作广告重复次数"), "5");
}

TEST_F(Profile, ReadsFilesWrittenByHandLikeThePlatform) {
  WriteAll(file,
           "; comment\n[ Ardento ]\n  Name  =  value with blanks  \nQuoted=\"  in quotes \"\nEmpty=\n"
           "Hex=0x1F\nJunk=12abc\nWord=abc\n[Other]\nName=other\n[ardento]\nName=second\n");
  EXPECT_EQ(Get("ARDENTO", "NAME"), "value with blanks");
  EXPECT_EQ(Get("Ardento", "Quoted"), "  in quotes ");
  EXPECT_EQ(Get("Ardento", "Empty"), "");
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "Empty", 7, file.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "Hex", 0, file.c_str()), 31u);
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "Junk", 0, file.c_str()), 12u);
  EXPECT_EQ(GetPrivateProfileInt("Ardento", "Word", 9, file.c_str()), 0u);
  EXPECT_EQ(Get("Other", "Name"), "other");
  EXPECT_EQ(Get("Missing", "Name"), "dflt");
}

TEST_F(Profile, ShortBuffersAndListsEndInTerminators) {
  ASSERT_TRUE(WritePrivateProfileString("S1", "alpha", "0123456789", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S1", "beta", "b", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S2", "gamma", "g", file.c_str()));
  char buffer[32];
  EXPECT_EQ(GetPrivateProfileString("S1", "alpha", "", buffer, 5, file.c_str()), 4u);
  EXPECT_STREQ(buffer, "0123");
  EXPECT_EQ(GetPrivateProfileString("S1", "alpha", "", buffer, 0, file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str()), 6u);
  EXPECT_EQ(std::string(buffer, 7), std::string("S1\0S2\0\0", 7));
  EXPECT_EQ(GetPrivateProfileString("S1", nullptr, "", buffer, sizeof buffer, file.c_str()), 11u);
  EXPECT_EQ(std::string(buffer, 12), std::string("alpha\0beta\0\0", 12));
  EXPECT_EQ(GetPrivateProfileString("S1", nullptr, "", buffer, 8, file.c_str()), 6u);
  EXPECT_EQ(std::string(buffer, 8), std::string("alpha\0\0\0", 8));
}

TEST_F(Profile, DeletesKeysAndSectionsAndKeepsTheRest) {
  WriteAll(file, "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "X", nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("a", "w", "4", file.c_str()));
  EXPECT_EQ(ReadAll(file), "[A]\r\ny=2\r\nw=4\r\n\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(ReadAll(file), "[B]\r\nz=3\r\n");
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
}

TEST_F(Profile, BareFileNamesLiveInTheProgramFolder) {
  const std::string saved = ProgramFolderUtf8();
  SetProgramFolderUtf8(dir.path());
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "bare.ini"));
  SetProgramFolderUtf8(saved);
  EXPECT_TRUE(std::filesystem::exists(dir / "bare.ini"));
}

// A write that does not fit on the disk fails, and the file stays as it was, with no temporary
// copy beside it.
TEST_F(Profile, AWriteOnAFullDiskFailsAndKeepsTheFileAsItWas) {
  const std::string disk = dir / "disk";
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  const std::string onDisk = disk + "/Quenzo.ini";
  const SmallDiskRun run = OnASmallDisk(disk, 4096, [&] {
    std::string failures;
    if (!WritePrivateProfileString("Ardento", "制作广告重复次数", "3", onDisk.c_str())) failures += "the first write failed; ";
    const std::string before = ReadAll(onDisk);
    const std::string big(6000, 'x');
    if (WritePrivateProfileString("Ardento", "big", big.c_str(), onDisk.c_str())) failures += "a full disk was reported as written; ";
    if (GetLastError() != ERROR_DISK_FULL) failures += "the error is not the full disk's; ";
    if (ReadAll(onDisk) != before) failures += "the file changed; ";
    for (const auto& entry : std::filesystem::directory_iterator(disk)) {
      if (entry.path() != onDisk) failures += entry.path().string() + " was left; ";
    }
    return failures;
  });
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.failures, "");
}

// What stands under a file's name but does not read as a file (a link to nothing, a folder, a file
// this user may not read) reads as a file that says nothing and is never replaced: each write fails
// at once, and the entry stays as it was. A file on a full disk fails the same way with the disk's
// own error. Only a name under which nothing stands is a file that is missing.
TEST_F(Profile, AFileThatCannotBeReadIsNeverReplaced) {
  namespace fs = std::filesystem;
  const struct Case {
    const char* what;
    void (*make)(const std::string& file);
  } cases[] = {
      {"a link to nowhere", [](const std::string& f) { fs::create_symlink("/media/unmounted/Quenzo.ini", f); }},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }},
      {"a file of mode 000",
       [](const std::string& f) {
         WriteAll(f, "[Ardento]\r\nkey=1\r\n");
         chmod(f.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(file);
    if (std::string(c.what) == "a file of mode 000" && access(file.c_str(), R_OK) == 0) {
      fs::remove(file);
      continue;  // this user reads through the mode bits
    }
    const fs::file_status before = fs::symlink_status(file);
    EXPECT_TRUE(ProfileFileUnreadable(file.c_str()));
    EXPECT_EQ(Get("Ardento", "key"), "dflt");
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString("Ardento", "key", "2", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ProfileEdit edit(file.c_str());
    edit.WriteString("Ardento", "key", "3");
    EXPECT_FALSE(edit.Commit());
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    EXPECT_EQ(fs::symlink_status(file).permissions(), before.permissions());
    if (before.type() == fs::file_type::symlink) {
      EXPECT_EQ(fs::read_symlink(file), "/media/unmounted/Quenzo.ini");
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Quenzo.ini"}) << "nothing written beside it";
    fs::remove_all(file);
  }
  EXPECT_FALSE(ProfileFileUnreadable(file.c_str())) << "nothing under the name: a missing file";
  EXPECT_TRUE(WritePrivateProfileString("Ardento", "key", "4", file.c_str()));
  EXPECT_FALSE(ProfileFileUnreadable(file.c_str()));
}

TEST_F(Profile, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([this, t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
        WritePrivateProfileString("Ardento", key.c_str(), std::to_string(k).c_str(), file.c_str());
      }
    });
  }
  for (auto& w : writers) w.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
      EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Ardento", key.c_str(), -1, file.c_str())), k) << key;
    }
  }
}

// Writes land in files of any shape as they land in one the platform wrote: a last line without its
// end, sections of blank lines, a key without a value, a blank last line, an empty file; and a run of
// edits that changes the same lines again, then takes a whole section out.
TEST_F(Profile, WritesLandInFilesOfAnyShape) {
  const struct {
    const char* name;
    const char* before;
    void (*write)(const char* file);
    const char* after;
  } cases[] = {
      {"a last line without its end", "[A]\nx=1",
       [](const char* f) { WritePrivateProfileString("A", "y", "2", f); }, "[A]\r\nx=1\r\ny=2\r\n"},
      {"a section of blank lines", "[A]\n\n\n[B]\nz=3\n",
       [](const char* f) { WritePrivateProfileString("A", "x", "1", f); },
       "[A]\r\nx=1\r\n\r\n\r\n[B]\r\nz=3\r\n"},
      {"a key without a value", "[A]\nflag\nx=1\n",
       [](const char* f) { WritePrivateProfileString("a", "FLAG", "on", f); }, "[A]\r\nFLAG=on\r\nx=1\r\n"},
      {"a blank last line", "[A]\r\nx=1\r\n\r\n",
       [](const char* f) { WritePrivateProfileString("B", "k", "v", f); },
       "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
      {"a section header last", "[A]\r\nx=1\r\n[B]",
       [](const char* f) { WritePrivateProfileString("B", "k", "v", f); }, "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"an empty file", "", [](const char* f) { WritePrivateProfileString("A", "x", "1", f); },
       "[A]\r\nx=1\r\n"},
      {"a header after blanks, a value in brackets", "[A]\nv=[B]\n \t[B]\nz=3\n",
       [](const char* f) { WritePrivateProfileString("B", "y", "1", f); },
       "[A]\r\nv=[B]\r\n \t[B]\r\nz=3\r\ny=1\r\n"},
      {"the last section taken out", "[A]\nx=1\n[B]\nz=3",
       [](const char* f) { WritePrivateProfileString("B", nullptr, nullptr, f); }, "[A]\r\nx=1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(file, c.before);
    c.write(file.c_str());
    EXPECT_EQ(ReadAll(file), c.after);
  }
  // An edit's writes (section, key, value; null for none), committed at once.
  const struct {
    const char* name;
    const char* before;
    std::vector<std::array<const char*, 3>> writes;
    const char* after;
  } edits[] = {
      {"edits of the same lines, then a section taken out",
       "; top\n[A]\nx=1\n\n[B]\nz=3\n[C]\nc=1\n",
       {{"A", "y", "2"},
        {"A", "x", "3"},
        {"A", "y", "4"},
        {"B", "z", nullptr},
        {"B", "w", "5"},
        {"A", "x", nullptr},
        {"C", nullptr, nullptr},
        {"D", "d", "6"}},
       "; top\r\n[A]\r\ny=4\r\n\r\n[B]\r\nw=5\r\n\r\n[D]\r\nd=6\r\n"},
      {"a section taken out, then the next of its name written",
       "[A]\nx=1\n[B]\nb=1\n[a]\ny=2\n[A]\n",
       {{"A", "x", "3"}, {"B", "c", "2"}, {"A", nullptr, nullptr}, {"a", "z", "4"}, {"B", "d", "3"}},
       "[B]\r\nb=1\r\nc=2\r\nd=3\r\n[a]\r\ny=2\r\nz=4\r\n[A]\r\n"},
      {"bare headers end the section before them", "[A]\nx=1\n[]\n\n[]\nk=1\n[ ]\n",
       {{"A", "y", "2"}, {"", "k", "3"}, {"B", "b", "4"}, {"A", "z", "5"}},
       "[A]\r\nx=1\r\ny=2\r\nz=5\r\n[]\r\nk=3\r\n\r\n[]\r\nk=1\r\n[ ]\r\n\r\n[B]\r\nb=4\r\n"},
      {"a section added, then one written before it", "[A]\nx=1\n",
       {{"B", "b", "1"}, {"A", "y", "2"}, {"B", "c", "3"}, {"A", "x", nullptr}, {"B", "b", "4"}},
       "[A]\r\ny=2\r\n\r\n[B]\r\nb=4\r\nc=3\r\n"},
  };
  for (const auto& c : edits) {
    SCOPED_TRACE(c.name);
    WriteAll(file, c.before);
    ProfileEdit edit(file.c_str());
    for (const auto& [section, key, value] : c.writes) edit.WriteString(section, key, value);
    EXPECT_TRUE(edit.Commit());
    EXPECT_EQ(ReadAll(file), c.after);
  }
  WriteAll(file, "[A]\nflag\nv=[B]\n");
  EXPECT_EQ(Get("A", "flag"), "") << "a key without a value says nothing, not the default";
  EXPECT_EQ(Get("A", "v"), "[B]");
  EXPECT_EQ(Get("A", nullptr), std::string("flag\0v\0", 7));
  // A bare header names a section of its own, which the first of them holds.
  WriteAll(file, "[A]\nx=1\n[]\nk=1\n[]\nk=2\nm=3\n");
  EXPECT_EQ(Get("", "k"), "1");
  EXPECT_EQ(Get("", "m"), "dflt");
  EXPECT_EQ(Get("A", "k"), "dflt");
  EXPECT_EQ(Get(nullptr, nullptr), std::string("A\0\0\0", 4));
}

// An edit reads as the calls read and writes nothing before Commit; Commit writes what the same
// calls would have written, onto the file as it then stands.
TEST_F(Profile, AnEditWritesOnceWhatTheCallsWouldHaveWritten) {
  WriteAll(file, "; kept\n[A]\nx = 1\ny=2\n\n[B]\nz=3\n");
  ProfileEdit edit(file.c_str());
  EXPECT_EQ(edit.GetInt("a", "X", -1), 1u);
  char value[8] = "";
  EXPECT_EQ(edit.GetString("B", "missing", "dflt  ", value, sizeof value), 4u);
  EXPECT_STREQ(value, "dflt");
  edit.WriteString("A", "x", "5");
  edit.WriteString("A", "w", "4");
  edit.WriteString("A", "y", nullptr);
  edit.WriteString("C", "n", "0123456789");
  EXPECT_EQ(edit.GetInt("A", "x", -1), 5u);
  EXPECT_EQ(edit.GetString("C", "n", "", value, sizeof value), 7u);
  EXPECT_STREQ(value, "0123456");
  EXPECT_EQ(ReadAll(file), "; kept\n[A]\nx = 1\ny=2\n\n[B]\nz=3\n") << "nothing is written before Commit";
  // Another writer meanwhile: its change stays.
  ASSERT_TRUE(WritePrivateProfileString("B", "other", "7", file.c_str()));
  ASSERT_TRUE(edit.Commit());
  EXPECT_EQ(ReadAll(file), "; kept\r\n[A]\r\nx=5\r\nw=4\r\n\r\n[B]\r\nz=3\r\nother=7\r\n\r\n[C]\r\nn=0123456789\r\n");

  // Values that already stand as they would be written are no change: nothing is written.
  const auto before = std::filesystem::last_write_time(file);
  std::filesystem::last_write_time(file, before - std::chrono::hours(1));
  ProfileEdit same(file.c_str());
  same.WriteString("A", "x", "5");
  same.WriteString("A", "gone", nullptr);
  ASSERT_TRUE(same.Commit());
  EXPECT_EQ(std::filesystem::last_write_time(file), before - std::chrono::hours(1));

  ProfileEdit none((dir / "absent.ini").c_str());
  EXPECT_EQ(none.GetInt("A", "x", -100), static_cast<UINT>(-100));
  EXPECT_TRUE(none.Commit());
  EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

}  // namespace
