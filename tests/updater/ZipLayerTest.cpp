#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ZipBuilder.h"
#include "tests/platform/SmallDisk.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/EntryName.h"
#include "updater/UnpackerApi.h"
#include "platform/base/Trace.h"
#include "updater/ZipTimes.h"

namespace fs = std::filesystem;

namespace {

class ZipLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ziplayer-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
    archive_ = (root_ / "a.zip").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  UnpackerHandle* OpenArchive(const std::vector<ZipItem>& items) {
    EXPECT_TRUE(WriteZip(archive_, items));
    UnpackerHandle* handle = UnpackerOpen(archive_.c_str(), nullptr);
    EXPECT_NE(handle, nullptr);
    if (handle) UnpackerSetBaseDir(handle, (root_ / "out").c_str());
    return handle;
  }

  // Every file below root, as paths relative to root.
  std::vector<std::string> FilesBelowRoot() const {
    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root_)) {
      files.push_back(fs::relative(item.path(), root_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path root_;
  std::string archive_;
};

std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

TEST(EntryName, CleaningDropsDrivesRootsAndParentComponents) {
  struct Case {
    const char* stored;
    const char* cleaned;
  } cases[] = {
      {"C:\\tools\\a.txt", "tools\\a.txt"}, {"/etc/x", "etc/x"},     {"a/../../b.txt", "b.txt"},
      {"../x", "x"},                        {"docs/img/", "docs/img/"}, {"\\\\server\\share\\f", "server\\share\\f"},
      {"d:/x/..\\y", "y"},                  {"plain.txt", "plain.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanEntryName(c.stored), c.cleaned) << c.stored;
}

TEST(EntryName, OnlyPlainRelativeNamesAreSafe) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a/b.txt", true},   {"docs/img/", true}, {"Orvane", true},     {"\x95\x5C/x.txt", true},
      {"../x", false},     {"/abs", false},     {"a/../../b", false}, {"C:\\x", false},
      {"a//b", false},     {"./a", false},      {"a/.", false},       {"", false},
      {"a\\..\\b", false}, {"\\x", false},
      // A lead byte with no trail byte after it hides no separator.
      {"a\x81/../b", false}, {"\x81/../x", false}, {"a\xFE/./b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST_F(ZipLayer, SummaryEntryCountsEntriesAndSameIndexComesFromTheCache) {
  std::vector<ZipItem> items;
  for (int i = 0; i < 7; ++i) items.emplace_back("f" + std::to_string(i) + ".txt", std::string(10 + i, 'x'));
  ASSERT_TRUE(WriteZip(archive_, items));
  std::string bytes = ReadFile(archive_);
  UnpackerHandle* handle = UnpackerCreate(bytes.data(), bytes.size(), kInputMemory, nullptr);
  ASSERT_NE(handle, nullptr);

  UnpackerEntry entry{};
  ASSERT_EQ(UnpackerGetEntry(handle, -1, &entry), kUnpackOk);
  EXPECT_EQ(entry.index, 7);
  EXPECT_STREQ(entry.name, "");
  EXPECT_EQ(entry.uncompressedSize, 0);
  EXPECT_EQ(entry.compressedSize, 0);

  ASSERT_EQ(UnpackerGetEntry(handle, 2, &entry), kUnpackOk);
  EXPECT_STREQ(entry.name, "f2.txt");
  EXPECT_EQ(entry.uncompressedSize, 12);
  // With the archive bytes gone, only the cache can answer.
  std::memset(bytes.data(), 0, bytes.size());
  UnpackerEntry again{};
  ASSERT_EQ(UnpackerGetEntry(handle, 2, &again), kUnpackOk);
  EXPECT_STREQ(again.name, "f2.txt");

  EXPECT_EQ(UnpackerGetEntry(handle, 7, &entry), kUnpackBadArgument);
  EXPECT_EQ(entry.index, 0);
  EXPECT_EQ(UnpackerGetEntry(handle, -2, &entry), kUnpackBadArgument);
  EXPECT_EQ(UnpackerClose(handle), kUnpackOk);
}

TEST_F(ZipLayer, ExtractsFilesAndFoldersUnderTheBaseFolder) {
  UnpackerHandle* handle = OpenArchive({{"docs/img/", ""}, {"docs/readme.txt", "hello"}, {"top.bin", "1234"}});
  ASSERT_NE(handle, nullptr);
  UnpackerEntry entry{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(UnpackerGetEntry(handle, i, &entry), kUnpackOk);
    EXPECT_EQ(UnpackerExtract(handle, i, entry.name), kUnpackOk) << entry.name;
  }
  UnpackerClose(handle);
  EXPECT_TRUE(fs::is_directory(root_ / "out/docs/img"));
  EXPECT_EQ(ReadFile((root_ / "out/docs/readme.txt").string()), "hello");
  EXPECT_EQ(ReadFile((root_ / "out/top.bin").string()), "1234");
  EXPECT_EQ(fs::directory_iterator(root_ / "out/docs/img"), fs::directory_iterator());
}

TEST_F(ZipLayer, HostileEntriesAreDescribedCleanedButNeverExtracted) {
  ZipItem link{"link", "/etc/passwd"};
  link.externalAttributes = 0120777ul << 16;
  const std::vector<ZipItem> items = {
      {"../x", "a"}, {"/abs", "b"}, {"a/../../b", "c"}, {"C:\\x", "d"}, link,
  };
  UnpackerHandle* handle = OpenArchive(items);
  ASSERT_NE(handle, nullptr);
  const char* cleaned[] = {"x", "abs", "b", "x", "link"};
  for (int i = 0; i < 5; ++i) {
    UnpackerEntry entry{};
    ASSERT_EQ(UnpackerGetEntry(handle, i, &entry), kUnpackOk);
    EXPECT_STREQ(entry.name, cleaned[i]);
    EXPECT_EQ(UnpackerExtract(handle, i, entry.name), kUnpackRefusedEntry) << items[i].name;
  }
  UnpackerClose(handle);
  EXPECT_EQ(FilesBelowRoot(), (std::vector<std::string>{"a.zip", "out"}));
}

TEST_F(ZipLayer, ExtendedTimestampReplacesOnlyTheTimesItCarries) {
  const std::int32_t modified = 1700000000;
  ZipItem item{"t.txt", "x"};
  item.localExtra = {'U', 'T', 5, 0, 1,
                     static_cast<unsigned char>(modified & 0xFF), static_cast<unsigned char>((modified >> 8) & 0xFF),
                     static_cast<unsigned char>((modified >> 16) & 0xFF),
                     static_cast<unsigned char>((modified >> 24) & 0xFF)};
  UnpackerHandle* handle = OpenArchive({item});
  ASSERT_NE(handle, nullptr);
  UnpackerEntry entry{};
  ASSERT_EQ(UnpackerGetEntry(handle, 0, &entry), kUnpackOk);
  const FILETIME dos = ZipDosTimeToFileTime(item.dosDate, item.dosTime);
  EXPECT_EQ(Ticks(entry.modificationTime), Ticks(UnixTimeToFileTime(modified)));
  EXPECT_EQ(Ticks(entry.accessTime), Ticks(dos));
  EXPECT_EQ(Ticks(entry.creationTime), Ticks(dos));
  EXPECT_EQ(Ticks(UnixTimeToFileTime(0)), 116444736000000000LL);

  ASSERT_EQ(UnpackerExtract(handle, 0, entry.name), kUnpackOk);
  UnpackerClose(handle);
  struct stat st {};
  ASSERT_EQ(stat((root_ / "out/t.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, modified);
}

TEST_F(ZipLayer, AttributesFollowTheHostSystem) {
  struct Case {
    unsigned host;
    unsigned long external;
    DWORD expected;
  } cases[] = {
      {0, 0x01 | 0x02 | 0x20, kAttrReadOnly | kAttrHidden | kAttrArchive},
      {11, 0x10, kAttrDirectory},
      {3, 0100644ul << 16, kAttrArchive},
      {3, 0100444ul << 16, kAttrArchive | kAttrReadOnly},
      {3, 040755ul << 16, kAttrArchive | kAttrDirectory},
  };
  std::vector<ZipItem> items;
  for (const Case& c : cases) {
    items.emplace_back("e" + std::to_string(items.size()), "x", c.host, c.external);
  }
  UnpackerHandle* handle = OpenArchive(items);
  ASSERT_NE(handle, nullptr);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    UnpackerEntry entry{};
    ASSERT_EQ(UnpackerGetEntry(handle, i, &entry), kUnpackOk);
    EXPECT_EQ(entry.attributes, cases[i].expected) << i;
  }
  UnpackerClose(handle);
}

TEST_F(ZipLayer, MemoryExtractionComesInPieces) {
  std::string data(2500, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  UnpackerHandle* handle = OpenArchive({{"big.bin", data}});
  ASSERT_NE(handle, nullptr);
  char buffer[1000];
  std::string collected;
  const int expected[] = {kUnpackMoreData, kUnpackMoreData, kUnpackOk};
  const std::size_t sizes[] = {1000, 1000, 500};
  for (int piece = 0; piece < 3; ++piece) {
    std::memset(buffer, 0, sizeof buffer);
    EXPECT_EQ(UnpackerExtractTo(handle, 0, buffer, sizeof buffer, kExtractToMemory), expected[piece]);
    collected.append(buffer, sizes[piece]);
  }
  EXPECT_EQ(collected, data);
  UnpackerClose(handle);
}

TEST_F(ZipLayer, DamagedDataIsReportedNotWrittenAsSuccess) {
  std::string data(4000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 3));
  ASSERT_TRUE(WriteZip(archive_, {{"d.bin", data}}));
  std::string bytes = ReadFile(archive_);
  const std::size_t dataStart = 30 + 5;  // local header + name
  bytes[dataStart + 100] = static_cast<char>(bytes[dataStart + 100] ^ 0x55);
  WriteFile(archive_, bytes);

  UnpackerHandle* handle = UnpackerOpen(archive_.c_str(), nullptr);
  ASSERT_NE(handle, nullptr);
  UnpackerSetBaseDir(handle, (root_ / "out").c_str());
  UnpackerEntry entry{};
  ASSERT_EQ(UnpackerGetEntry(handle, 0, &entry), kUnpackOk);
  EXPECT_EQ(UnpackerExtract(handle, 0, entry.name), kUnpackDecompressError);
  UnpackerClose(handle);
}

TEST_F(ZipLayer, HandleAndInputErrors) {
  EXPECT_EQ(UnpackerOpen((root_ / "missing.zip").c_str(), nullptr), nullptr);
  EXPECT_EQ(g_nUnpackerResult, kUnpackNotFound);
  WriteFile(archive_, "this is not a zip archive");
  EXPECT_EQ(UnpackerOpen(archive_.c_str(), nullptr), nullptr);
  EXPECT_EQ(g_nUnpackerResult, kUnpackNotFound);
  EXPECT_EQ(UnpackerCreate("x", 1, 9, nullptr), nullptr);
  EXPECT_EQ(g_nUnpackerResult, kUnpackBadArgument);

  EXPECT_EQ(UnpackerClose(nullptr), kUnpackBadArgument);
  UnpackerHandle foreign{2, nullptr};
  EXPECT_EQ(UnpackerClose(&foreign), kUnpackNotAnUnpacker);
  EXPECT_EQ(g_nUnpackerResult, kUnpackNotAnUnpacker);

  UnpackerHandle* handle = OpenArchive({{"a.txt", "a"}});
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(UnpackerExtractTo(handle, 0, nullptr, 0, 7), kUnpackBadArgument);
  EXPECT_EQ(UnpackerExtract(handle, 1, "a.txt"), kUnpackBadArgument);
  UnpackerClose(handle);
}

TEST_F(ZipLayer, ExtractionNeverFollowsALinkOrAHiddenParentOutOfTheBaseFolder) {
  fs::create_directories(root_ / "outside");
  fs::create_directory_symlink(root_ / "outside", root_ / "out/plugins");
  UnpackerHandle* handle =
      OpenArchive({{"plugins/evil.so", "x"}, {"plugins/sub/", ""}, {"a\x81/../b.txt", "y"}, {"ok/c.txt", "z"}});
  ASSERT_NE(handle, nullptr);
  const int expected[] = {kUnpackRefusedEntry, kUnpackRefusedEntry, kUnpackRefusedEntry, kUnpackOk};
  for (int i = 0; i < 4; ++i) {
    UnpackerEntry entry{};
    ASSERT_EQ(UnpackerGetEntry(handle, i, &entry), kUnpackOk);
    EXPECT_EQ(UnpackerExtract(handle, i, entry.name), expected[i]) << i;
  }
  // A caller's own name is walked the same way.
  EXPECT_EQ(UnpackerExtract(handle, 3, "plugins/c.txt"), kUnpackRefusedEntry);
  UnpackerClose(handle);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  EXPECT_FALSE(fs::exists(root_ / "out/b.txt"));
  EXPECT_EQ(ReadFile((root_ / "out/ok/c.txt").string()), "z");
}

TEST_F(ZipLayer, NamesLongerThanAPathAreRefusedWithinTheirBuffer) {
  for (std::size_t length : {259u, 260u, 261u, 300u, 1000u}) {
    SCOPED_TRACE(length);
    // Folders of ten bytes each, so that no single step is longer than a file name may be.
    std::string name;
    while (name.size() + 10 < length) name += "abcdefghi/";
    name.resize(length, 'n');
    UnpackerHandle* handle = OpenArchive({{name, "x"}});
    ASSERT_NE(handle, nullptr);
    UnpackerEntry entry{};
    ASSERT_EQ(UnpackerGetEntry(handle, 0, &entry), kUnpackOk);
    EXPECT_LT(std::strlen(entry.name), static_cast<std::size_t>(MAX_PATH));
    const int expected = length < MAX_PATH ? kUnpackOk : kUnpackRefusedEntry;
    EXPECT_EQ(UnpackerExtract(handle, 0, entry.name), expected);
    UnpackerClose(handle);
  }
}

TEST_F(ZipLayer, AnArchiveWithNoEntriesOpensEmpty) {
  ASSERT_TRUE(WriteZip(archive_, {}));
  const std::string bytes = ReadFile(archive_);
  ASSERT_EQ(bytes.size(), 22u);  // the end record alone, at offset 0
  UnpackerHandle* fromFile = UnpackerOpen(archive_.c_str(), nullptr);
  UnpackerHandle* fromMemory = UnpackerCreate(bytes.data(), bytes.size(), kInputMemory, nullptr);
  for (UnpackerHandle* handle : {fromFile, fromMemory}) {
    ASSERT_NE(handle, nullptr);
    UnpackerEntry entry{};
    entry.index = 99;
    EXPECT_EQ(UnpackerGetEntry(handle, -1, &entry), kUnpackOk);
    EXPECT_EQ(entry.index, 0);
    EXPECT_EQ(UnpackerGetEntry(handle, 0, &entry), kUnpackBadArgument);
    EXPECT_EQ(UnpackerExtract(handle, 0, "x"), kUnpackBadArgument);
    EXPECT_EQ(UnpackerClose(handle), kUnpackOk);
  }
  // An end record that claims entries is still no archive.
  std::string claims = bytes;
  claims[8] = claims[10] = 1;
  EXPECT_EQ(UnpackerCreate(claims.data(), claims.size(), kInputMemory, nullptr), nullptr);
  EXPECT_EQ(g_nUnpackerResult, kUnpackNotFound);
}

TEST_F(ZipLayer, AWrongPasswordIsToldApartFromDamage) {
  ZipItem secret{"secret.txt", std::string(3000, 's')};
  secret.password = "right";
  ASSERT_TRUE(WriteZip(archive_, {secret}));
  struct Case {
    const char* password;
    int result;
  } cases[] = {{"wrong", kUnpackBadPassword}, {"", kUnpackBadPassword}, {nullptr, kUnpackBadPassword}, {"right", kUnpackOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    UnpackerHandle* handle = UnpackerOpen(archive_.c_str(), c.password);
    ASSERT_NE(handle, nullptr);
    UnpackerSetBaseDir(handle, (root_ / "out").c_str());
    UnpackerEntry entry{};
    ASSERT_EQ(UnpackerGetEntry(handle, 0, &entry), kUnpackOk);
    EXPECT_EQ(UnpackerExtract(handle, 0, entry.name), c.result);
    EXPECT_EQ(g_nUnpackerResult, c.result);
    char piece[4096];
    int memory = kUnpackMoreData;
    for (int rounds = 0; memory == kUnpackMoreData && rounds < 10; ++rounds) {
      memory = UnpackerExtractTo(handle, 0, piece, sizeof piece, kExtractToMemory);
    }
    EXPECT_EQ(memory, c.result);
    UnpackerClose(handle);
  }
  EXPECT_EQ(ReadFile((root_ / "out/secret.txt").string()), secret.data);
}

TEST_F(ZipLayer, FailuresAreTraced) {
  setenv("ORVANE_TRACE", "debug", 1);
  TraceReadEnvironment();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(UnpackerOpen((root_ / "missing.zip").c_str(), nullptr), nullptr);
  UnpackerHandle* handle = OpenArchive({{"../x", "a"}});
  ASSERT_NE(handle, nullptr);
  UnpackerEntry entry{};
  UnpackerGetEntry(handle, 0, &entry);
  UnpackerExtract(handle, 0, entry.name);
  UnpackerClose(handle);
  const std::string traced = ::testing::internal::GetCapturedStderr();
  unsetenv("ORVANE_TRACE");
  TraceReadEnvironment();
  EXPECT_NE(traced.find("missing.zip"), std::string::npos) << traced;
  EXPECT_NE(traced.find("../x"), std::string::npos) << traced;
}

// Each central record declares its extra field's length; one that runs far past the end of a
// small archive must not cost work in proportion to what it declares.
TEST_F(ZipLayer, DeclaredExtraFieldsPastTheEndCostWorkOnlyForBytesThatExist) {
  for (const unsigned declared : {0u, 0x100u, 0xFFFFu}) {
    SCOPED_TRACE(declared);
    ASSERT_TRUE(WriteZip(archive_, {{"a.txt", "a"}, {"b.txt", "b"}}));
    std::string bytes = ReadFile(archive_);
    // Only the last central record's field, so the directory still reads.
    const std::size_t central = bytes.rfind("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    bytes[central + 30] = static_cast<char>(declared & 0xFF);
    bytes[central + 31] = static_cast<char>(declared >> 8);
    WriteFile(archive_, bytes);

    UnpackerHandle* handle = UnpackerOpen(archive_.c_str(), nullptr);
    if (!handle) continue;
    UnpackerSetBaseDir(handle, (root_ / "out").c_str());
    UnpackerEntry entry{};
    for (int i = 0; i < 2; ++i) {
      if (UnpackerGetEntry(handle, i, &entry) == kUnpackOk) UnpackerExtract(handle, i, entry.name);
    }
    EXPECT_LE(handle->unpacker->SystemReads(), 8u + bytes.size() / 16);
    UnpackerClose(handle);
  }
}

// An extraction that meets a full disk, whether a file's bytes or a new file or folder no longer fit,
// keeps the system's reason, so that the installer tells a full disk rather than a damaged archive.
TEST_F(ZipLayer, AnExtractionThatMeetsAFullDiskKeepsItsReason) {
  const struct {
    const char* what;
    const char* mount;
    ZipItem entry;
  } cases[] = {
      {"bytes past the disk's size", "size=64k", {"big.bin", std::string(1 << 20, 'x')}},
      {"a file past the disk's files", "nr_inodes=1", {"one.txt", "x"}},
      {"a folder past the disk's files", "nr_inodes=1", {"sub/one.txt", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string disk = (root_ / "disk").string();
    fs::create_directories(disk);
    ASSERT_TRUE(WriteZip(archive_, {c.entry}));
    const SmallDiskRun run = OnATmpfs(disk, c.mount, [&] {
      UnpackerHandle* handle = UnpackerOpen(archive_.c_str(), nullptr);
      if (handle == nullptr) return std::string("the archive does not open");
      UnpackerSetBaseDir(handle, disk.c_str());
      UnpackerEntry entry{};
      UnpackerGetEntry(handle, 0, &entry);
      const int result = UnpackerExtract(handle, 0, entry.name);
      const int reason = handle->unpacker->SystemError();
      UnpackerClose(handle);
      std::string failed;
      if (result == kUnpackOk) failed += "it unpacked; ";
      if (reason != ENOSPC) failed += "the reason kept is " + std::to_string(reason) + "; ";
      return failed;
    });
    if (!run.ran) GTEST_SKIP() << run.why;
    EXPECT_EQ(run.failures, "");
  }
}
