// What the settings calls cost on a large file: a read, a write and an edit of many keys hold the
// file's text about once and copy it a bounded number of times, however many lines it has and
// however many keys an edit changes. Memory is what this thread's operator new holds at most and
// asks for in all, never a clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "platform/base/Base.h"
#include "platform/base/ProfileEdit.h"
#include "tests/imaging/AllocationProbe.h"

namespace {

// A program section at the top, then a section of many short lines, as a file another writer grew.
std::string LargeSettings(std::size_t bytes) {
  std::string text = "[Ardento]\r\nkept=1\r\n\r\n[Bulk]\r\n";
  char line[32];
  for (int i = 0; text.size() < bytes; ++i) {
    const int n = std::snprintf(line, sizeof line, "k%d=1\r\n", i);
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(ProfileCostTest, ReadsWritesAndEditsHoldTheFileAboutOnce) {
  TempFolder dir;
  const std::string file = dir / "Quenzo.ini";
  const std::string text = LargeSettings(std::size_t{4} << 20);
  const std::size_t size = text.size();
  constexpr std::size_t kSlack = 64 << 10;
  const struct {
    const char* name;
    std::function<void()> run;
    std::size_t most, total;  // in copies of the file's text, beside a small slack
  } cases[] = {
      {"a value read", [&] { EXPECT_EQ(GetPrivateProfileIntA("Ardento", "kept", 0, file.c_str()), 1u); }, 1,
       1},
      {"a value of the long section read",
       [&] { EXPECT_EQ(GetPrivateProfileIntA("Bulk", "k1", 0, file.c_str()), 1u); }, 1, 1},
      {"a value written",
       [&] { EXPECT_TRUE(WritePrivateProfileStringA("Ardento", "written", "2", file.c_str())); }, 2, 2},
      // An edit holds the text it read, the text it commits onto and what it writes.
      {"an edit of 200 keys",
       [&] {
         ProfileEdit edit(file.c_str());
         for (int i = 0; i < 200; ++i) {
           const std::string key = "added" + std::to_string(i);
           edit.WriteString("Ardento", key.c_str(), "3");
         }
         EXPECT_TRUE(edit.Commit());
       },
       3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << text;
    AllocationProbe probe;
    c.run();
    EXPECT_LT(probe.Peak(), c.most * size + size / 4 + kSlack);
    EXPECT_LT(probe.Total(), c.total * size + size / 4 + kSlack);
  }
}

}  // namespace
