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

// The text, then line(i) for i = 0, 1 ... until it holds `bytes`.
std::string Grown(std::string text, std::size_t bytes, const std::function<std::string(int)>& line) {
  for (int i = 0; text.size() < bytes; ++i) text += line(i);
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

// Files another program or a damaged disk may leave after the program's section: every call holds
// the text about once, however many sections, lines or bytes of a line it has, and builds nothing
// per section or per line it passes. Bare headers fill 60 MB, as such a file was met; the shapes
// beside them cost in proportion to their size, and fill a tenth of that.
TEST(ProfileCostTest, FilesOfOddLinesHoldTheFileAboutOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr std::size_t kBytes = std::size_t{6} << 20;
#else
  constexpr std::size_t kBytes = std::size_t{60} << 20;
#endif
  constexpr std::size_t kBeside = kBytes / 10;
  constexpr std::size_t kSlack = 64 << 10;
  const struct {
    const char* name;
    std::string text;
    bool keptReadable;  // "kept" is a value of the program's section
  } shapes[] = {
      {"bare section headers", Grown("[Ardento]\r\nkept=1\r\n", kBytes, [](int) { return "[]\r\n"; }), true},
      {"distinct section headers",
       Grown("[Ardento]\r\nkept=1\r\n", kBeside, [](int i) { return "[" + std::to_string(i) + "]\r\n"; }),
       true},
      {"one long line", "[Ardento]\r\nkept=1" + std::string(kBeside, 'x') + "\r\n", true},
      {"lines of only =", Grown("[Ardento]\r\nkept=1\r\n", kBeside, [](int) { return "=\r\n"; }), true},
      {"no line end at all", Grown("[Ardento]kept=1", kBeside, [](int) { return "[]"; }), false},
      {"lines ended by CR alone", Grown("[Ardento]\rkept=1\r", kBeside, [](int) { return "[]\r"; }), false},
  };
  TempFolder dir;
  const std::string file = dir / "Quenzo.ini";
  static char list[4096];
  const struct {
    const char* name;
    std::function<void(bool keptReadable)> run;
    std::size_t most, total;  // in copies of the file's text, beside a small slack
  } calls[] = {
      {"a value read",
       [&](bool keptReadable) {
         EXPECT_EQ(GetPrivateProfileIntA("Ardento", "kept", 0, file.c_str()), keptReadable ? 1u : 0u);
       },
       1, 1},
      {"a value of a missing section read",
       [&](bool) { EXPECT_EQ(GetPrivateProfileIntA("Missing", "kept", 7, file.c_str()), 7u); }, 1, 1},
      {"the sections listed",
       [&](bool) { GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, file.c_str()); }, 1, 1},
      {"the program's keys listed",
       [&](bool) { GetPrivateProfileStringA("Ardento", nullptr, "", list, sizeof list, file.c_str()); }, 1,
       1},
      {"a value written",
       [&](bool) { EXPECT_TRUE(WritePrivateProfileStringA("Ardento", "written", "2", file.c_str())); }, 2, 2},
      {"an edit of 24 keys",
       [&](bool) {
         ProfileEdit edit(file.c_str());
         for (int i = 0; i < 24; ++i) {
           const std::string key = "added" + std::to_string(i);
           if (edit.GetInt("Ardento", key.c_str(), -100) == static_cast<UINT>(-100))
             edit.WriteString("Ardento", key.c_str(), "3");
         }
         EXPECT_TRUE(edit.Commit());
       },
       3, 3},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::size_t size = shape.text.size();
    for (const auto& c : calls) {
      SCOPED_TRACE(c.name);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << shape.text;
      AllocationProbe probe;
      c.run(shape.keptReadable);
      EXPECT_LT(probe.Peak(), c.most * size + size / 4 + kSlack);
      EXPECT_LT(probe.Total(), c.total * size + size / 4 + kSlack);
    }
  }
}

}  // namespace
