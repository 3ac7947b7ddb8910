#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ShellTestFiles.h"
#include "platform/base/Path.h"
#include "platform/shell/HtmlHelp.h"
#include "tests/support/WaitUntil.h"

namespace {

// A stand-in xdg-open on PATH that records its arguments, one per line.
class HtmlHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder();
    ASSERT_FALSE(dir_.empty());
    record_ = dir_ + "/args.txt";
    WriteText(dir_ + "/xdg-open",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record_ + "'; done\n", 0755);
    oldPath_ = std::getenv("PATH");
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }

  // What the stand-in recorded, once it has run.
  std::string Recorded() {
    testwait::Until([&] { return !ReadText(record_).empty(); });
    return ReadText(record_);
  }

  std::string dir_;
  std::string record_;
  std::string oldPath_;
};

TEST_F(HtmlHelpTest, OpensTheHelpFileByAbsolutePathAsOneArgument) {
  const std::string help = dir_ + "/help; touch pwned $(id).chm";
  WriteText(help, "help", 0644);
  EXPECT_EQ(nullptr, HtmlHelpA(nullptr, (help + "::/index.htm").c_str(), HH_DISPLAY_TOPIC, 0));
  EXPECT_EQ(help + "\n", Recorded());
  EXPECT_TRUE(ReadText(dir_ + "/pwned").empty());
}

// The program names its help file in program text; below a folder named in GBK bytes (no UTF-8) the
// help opens from that very folder.
TEST_F(HtmlHelpTest, OpensTheHelpFileBelowAFolderNamedInBytesThatAreNoUtf8) {
  const std::string gbk = dir_ + "/\xB9\xE3\xB8\xE6";
  ASSERT_EQ(0, mkdir(gbk.c_str(), 0755));
  WriteText(gbk + "/orvanehelp.chm", "help", 0644);
  EXPECT_EQ(nullptr, HtmlHelpA(nullptr, (NativeToPath(gbk) + "/orvanehelp.chm").c_str(), HH_DISPLAY_TOPIC, 0));
  EXPECT_EQ(gbk + "/orvanehelp.chm\n", Recorded());
}

TEST_F(HtmlHelpTest, RefusesWhatIsNotAnExistingAbsoluteFile) {
  WriteText(dir_ + "/h.chm", "help", 0644);
  HtmlHelpA(nullptr, "h.chm", HH_DISPLAY_TOPIC, 0);
  HtmlHelpA(nullptr, (dir_ + "/missing.chm").c_str(), HH_DISPLAY_TOPIC, 0);
  HtmlHelpA(nullptr, dir_.c_str(), HH_DISPLAY_TOPIC, 0);
  HtmlHelpA(nullptr, (dir_ + "/h.chm").c_str(), HH_CLOSE_ALL, 0);
  HtmlHelpA(nullptr, nullptr, HH_DISPLAY_TOPIC, 0);
  EXPECT_FALSE(ShellOpenWithDesktop("--help"));
  EXPECT_FALSE(ShellOpenWithDesktop(""));
  // The one valid call afterwards is the only one recorded.
  HtmlHelpA(nullptr, (dir_ + "/h.chm").c_str(), HH_DISPLAY_TOC, 0);
  EXPECT_EQ(dir_ + "/h.chm\n", Recorded());
}

}  // namespace
