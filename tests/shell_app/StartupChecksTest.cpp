// The checks start-up makes before anything else, and the updater files an update leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/app/StartupChecks.h"
#include "tests/shell_online/TestSupport.h"

namespace {

TEST(StartupChecks, SoundOutputIsRequired) {
  const auto refusal = CheckSoundOutput(0);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->text, Gb("无声卡，或检测声卡失败，程序无法运行"));
  EXPECT_EQ(refusal->title, Gb("Zentravo公司"));
  EXPECT_FALSE(CheckSoundOutput(1).has_value());
}

// The number after the first dot counts; no key, or a text without that number, passes.
TEST(StartupChecks, DirectXVersionGate) {
  constexpr int kPasses = -1;
  struct Case {
    const char* version;  // null: no key
    int refusedWith;
  } const cases[] = {
      {nullptr, kPasses},      {"4.09.00.0904", kPasses}, {"4.07.00.0700", kPasses}, {"4.10", kPasses},
      {"4.06.02.0436", 6},     {"4.05.01.1721", 5},       {"4.00.00", 0},            {"abc", kPasses},
      {"4.x.1", kPasses},      {"", kPasses},             {"4.", kPasses},           {"9", kPasses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "(no key)");
    const auto refusal = CheckDirectX(c.version);
    if (c.refusedWith == kPasses) {
      EXPECT_FALSE(refusal.has_value());
      continue;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, Gb("Ardento需要求安装DirectX 7及以上产品，目前仅安装DirectX ") +
                                 std::to_string(c.refusedWith) + Gb("，需升级"));
    EXPECT_EQ(refusal->title, Gb("Zentravo公司版权所有"));
  }
}

class UpdaterFiles : public ::testing::Test {
 protected:
  ScratchFolder folder;
  void Touch(const char* name, const char* text) { std::ofstream(folder.File(name)) << text; }
};

TEST_F(UpdaterFiles, RetiringMovesTheUpdaterOnceAndTheNextStartDeletesIt) {
  Touch("Pelluck.exe", "updater");
  EXPECT_TRUE(RetireUpdater(folder.Path()));
  EXPECT_FALSE(Exists(folder.File("Pelluck.exe")));
  EXPECT_EQ(ReadFile(folder.File(kRetiredUpdaterName)), "updater");
  EXPECT_FALSE(RetireUpdater(folder.Path())) << "nothing left to move";
  DeleteRetiredUpdater(folder.Path());
  EXPECT_FALSE(Exists(folder.File(kRetiredUpdaterName)));
}

// A retired file left in place makes the move fail: one attempt per start, no endless retry.
TEST_F(UpdaterFiles, AFailedMoveIsNotRepeated) {
  Touch("Pelluck.exe", "new");
  Touch(kRetiredUpdaterName, "old");
  EXPECT_FALSE(RetireUpdater(folder.Path()));
  EXPECT_EQ(ReadFile(folder.File("Pelluck.exe")), "new");
  EXPECT_EQ(ReadFile(folder.File(kRetiredUpdaterName)), "old");
}

}  // namespace
