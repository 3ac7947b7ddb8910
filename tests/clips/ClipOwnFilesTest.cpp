#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clips/ClipOwnFiles.h"
#include "tests/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
  std::ofstream(path) << "x";
}

// A list file can name any path as a clip's index or cache: only the program's own files in
// "dat" and "pcmdat" are ever deleted.
TEST(ClipOwnFiles, OnlyTheProgramsOwnIndexAndCacheAreDeleted) {
  TempFolder program;
  TempFolder elsewhere;
  fs::create_directories(program / "dat");
  fs::create_directories(program / "pcmdat");
  fs::create_directories(program / "dat/deeper");
  const std::string ownIndex = program / "dat/20250101 10101.dat";
  const std::string ownCache = program / "pcmdat/20250101 10101.dat";
  const std::string userFile = elsewhere / "letter.doc";
  const std::string nested = program / "dat/deeper/x.dat";
  const std::string settings = program / "Quenzo.ini";
  const std::string link = program / "dat/link.dat";
  const std::string indexAsCache = program / "dat/other.dat";
  for (const std::string& f : {ownIndex, ownCache, userFile, nested, settings, indexAsCache}) Touch(f);
  fs::create_symlink(userFile, link);

  struct Case {
    std::string index, cache;
    bool indexGoes, cacheGoes;
  };
  const Case cases[] = {
      {ownIndex, ownCache, true, true},
      {userFile, settings, false, false},                        // outside dat and pcmdat
      {program / "dat/../Quenzo.ini", nested, false, false},    // ".." and a deeper folder
      {link, indexAsCache, false, false},                      // a link out; an index file named as a cache
  };
  for (const Case& c : cases) {
    ClipRecord record{};
    std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s", c.index.c_str());
    std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s", c.cache.c_str());
    const bool indexThere = fs::exists(c.index);
    DeleteOwnClipFiles(program.path(), record);
    EXPECT_EQ(!c.indexGoes && indexThere, fs::exists(c.index)) << c.index;
    EXPECT_EQ(!c.cacheGoes, fs::exists(c.cache)) << c.cache;
  }
  EXPECT_TRUE(fs::exists(userFile));
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
