// Links and help files go to xdg-open, and when that is missing or fails, to the desktop's
// browser; each program gets the target as one argument, never through a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestFiles.h"
#include "platform/base/Base.h"
#include "platform/base/DesktopOpener.h"
#include "platform/base/Trace.h"
#include "platform/shell/HtmlHelp.h"
#include "tests/support/OpenerSettleTime.h"
#include "tests/support/WaitUntil.h"

namespace {

const char* const kEnvironment[] = {"PATH", "BROWSER", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
const char kUrl[] = "https://example.com/a?q=1;touch${IFS}PWNED&x=$(touch PWNED)`touch PWNED`|cat 'x\" y";

class DesktopOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder();
    ASSERT_FALSE(dir_.empty());
    for (const char* name : kEnvironment) {
      const char* value = std::getenv(name);
      saved_[name] = value != nullptr ? value : "\x01";
    }
    // Only the stand-ins can be found: no real opener, browser or desktop entry takes part.
    setenv("PATH", dir_.c_str(), 1);
    unsetenv("BROWSER");
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir_ + "/system").c_str(), 1);
    std::filesystem::create_directories(dir_ + "/data/applications");
  }
  void TearDown() override {
    // The openers a test started read the environment until they end.
    for (int i = 0; i < 1200 && DesktopOpenersRunning() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(DesktopOpenersRunning(), 0);
    for (const auto& [name, value] : saved_) {
      if (value == "\x01") {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::filesystem::remove_all(dir_);
  }

  // A stand-in that writes its arguments, one a line, to <name>.log and exits with the status.
  void Program(const std::string& name, int status) {
    WriteText(dir_ + "/" + name,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + dir_ + "/" + name + ".log'; done\nexit " +
                  std::to_string(status) + "\n",
              0755);
  }
  std::string Log(const std::string& name) { return ReadText(dir_ + "/" + name + ".log"); }

  std::string dir_;
  std::map<std::string, std::string> saved_;
};

TEST_F(DesktopOpenerTest, FallsBackFromXdgOpenToTheDesktopsBrowser) {
  const std::string url = kUrl;
  struct Case {
    const char* name;
    std::map<std::string, int> programs;  // stand-ins on PATH and their exit status
    const char* browser;                  // $BROWSER, null: unset
    const char* htmlDefault;              // the xdg-mime answer, null: no xdg-mime
    std::map<std::string, std::string> logs;
  };
  const Case cases[] = {
      {"xdg-open opens", {{"xdg-open", 0}, {"x-www-browser", 0}}, nullptr, nullptr, {{"xdg-open", url + "\n"}}},
      {"xdg-open fails",
       {{"xdg-open", 3}, {"x-www-browser", 0}},
       nullptr,
       nullptr,
       {{"xdg-open", url + "\n"}, {"x-www-browser", url + "\n"}}},
      {"the commands of $BROWSER in turn",
       {{"x-www-browser", 1}, {"second", 0}},
       "missing %s:second --new-tab %s --title=100%%",
       nullptr,
       {{"x-www-browser", url + "\n"}, {"second", "--new-tab\n" + url + "\n--title=100%\n"}}},
      {"a $BROWSER command without %s gets the target last",
       {{"first", 0}},
       "first -a",
       nullptr,
       {{"first", "-a\n" + url + "\n"}}},
      {"the default program for web pages",
       {{"webbrowser", 0}},
       nullptr,
       "web.desktop",
       {{"webbrowser", "--private\nmy profile\n" + url + "\n"}}},
      {"a default that names no entry file", {{"webbrowser", 0}}, nullptr, "../web.desktop", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/data/applications");
    for (const auto& [name, status] : c.programs) Program(name, status);
    if (c.browser != nullptr) {
      setenv("BROWSER", c.browser, 1);
    } else {
      unsetenv("BROWSER");
    }
    if (c.htmlDefault != nullptr) {
      WriteText(dir_ + "/xdg-mime", std::string("#!/bin/sh\necho '") + c.htmlDefault + "'\n", 0755);
      WriteText(dir_ + "/data/applications/web.desktop",
                "[Desktop Action new]\nExec=webbrowser --wrong\n[Desktop Entry]\nName=Web\n"
                "Exec=webbrowser --private \"my profile\" %U %i\n",
                0644);
    }
    EXPECT_EQ(DesktopOpen(url), !c.logs.empty());
    for (const std::string name : {"xdg-open", "x-www-browser", "second", "first", "webbrowser"}) {
      const auto want = c.logs.find(name);
      EXPECT_EQ(want == c.logs.end() ? "" : want->second, Log(name)) << name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

// With no opener at all a link is refused at once; an opener that fails is traced.
// A desktop entry's Exec line: its words, and the target as one word in the place of the first
// file or URL field code, or last. A line that opens with a field code names no program: run, it
// would make the target the program.
TEST(DesktopEntryCommandTest, TheEntrysProgramTakesTheTargetAsOneWord) {
  const std::string target = "http://shop.example/a b";
  const struct {
    const char* name;
    const char* entry;
    std::vector<std::string> command;
  } cases[] = {
      {"words, quotes and codes", "[Desktop Entry]\nExec=webbrowser --private \"my profile\" %U %i\n",
       {"webbrowser", "--private", "my profile", target}},
      {"escapes inside quotes and a percent", "[Desktop Entry]\r\nExec=run \"a \\\"q\\\"\" 100%% %f %u\r\n",
       {"run", "a \"q\"", "100%", target}},
      {"no code: the target goes last", "[Desktop Entry]\nExec=run -x\n", {"run", "-x", target}},
      {"only another group's line", "[Desktop Action new]\nExec=wrong %u\n", {}},
      {"a field code alone", "[Desktop Entry]\nExec=%u\n", {}},
      {"a field code before the program", "[Desktop Entry]\nExec=%i %F run\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DesktopEntryCommand(c.entry, target), c.command);
  }
}

TEST_F(DesktopOpenerTest, ALinkThatOpensNowhereIsTracedAndRefused) {
  const int saved = g_orvTraceThreshold.load();
  g_orvTraceThreshold.store(static_cast<int>(TraceLevel::kWarn));
  ::testing::internal::CaptureStderr();
  const INT_PTR result =
      reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "http://shop.example/", nullptr, nullptr, SW_SHOW));
  Program("xdg-open", 4);
  EXPECT_FALSE(DesktopOpen("http://shop.example/"));
  const std::string trace = ::testing::internal::GetCapturedStderr();
  g_orvTraceThreshold.store(saved);
  EXPECT_EQ(SE_ERR_NOASSOC, result);
  EXPECT_NE(std::string::npos, trace.find("no program opens http://shop.example/")) << trace;
  EXPECT_NE(std::string::npos, trace.find("no program opened http://shop.example/")) << trace;
  EXPECT_NE(std::string::npos, trace.find("xdg-open did not open")) << trace;
  EXPECT_FALSE(DesktopOpen("--version"));
  EXPECT_FALSE(DesktopOpen(""));
}

// A click on a link comes back while the browser is still starting: the window is not held, and
// the opener, once it ends, is reaped (no zombie stays).
TEST_F(DesktopOpenerTest, ALinkReturnsAtOnceAndItsOpenerIsReaped) {
  const std::string release = dir_ + "/release";
  // PATH holds only the stand-ins: the stand-in names its tools in full.
  WriteText(dir_ + "/xdg-open",
            "#!/bin/sh\necho $$ > '" + dir_ + "/pid.tmp'; /bin/mv '" + dir_ + "/pid.tmp' '" + dir_ +
                "/pid'\ni=0\nwhile [ ! -e '" + release + "' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\nexit 0\n",
            0755);
  const auto asked = std::chrono::steady_clock::now();
  const INT_PTR result =
      reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "http://shop.example/", nullptr, nullptr, SW_SHOW));
  const auto held = std::chrono::steady_clock::now() - asked;
  EXPECT_GT(result, 32);
  // The opener waits for the release the whole time: a caller held until it ends, or for the
  // moment a browser takes to settle (1.5 s), shows here.
  EXPECT_LT(held, std::chrono::milliseconds(1000));
  std::string pid;
  testwait::Until([&] { return !(pid = ReadText(dir_ + "/pid")).empty(); });
  ASSERT_FALSE(pid.empty()) << "the opener did not start";
  while (!pid.empty() && (pid.back() == '\n')) pid.pop_back();
  WriteText(release, "", 0644);
  const std::string proc = "/proc/" + pid;
  testwait::Until([&] { return !std::filesystem::exists(proc); });
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the opener ended but was not reaped";
}

// What every asker of a link heard.
struct Outcomes {
  std::mutex lock;
  std::vector<bool> heard;
  void Add(bool opened) {
    std::lock_guard<std::mutex> hold(lock);
    heard.push_back(opened);
  }
  std::vector<bool> Heard() {
    std::lock_guard<std::mutex> hold(lock);
    return heard;
  }
};

// Until a link's opener has come out, asking for the link again starts no second opener: every
// asker hears how the one opener came out. Then the link is opened again at once.
TEST_F(DesktopOpenerTest, OneOpenerRunsForALinkUntilItsOutcomeIsKnownAndEveryAskerHearsIt) {
  // Longer than any test: here only the opener's exit tells the outcome.
  const OpenerSettleTime settle(std::chrono::minutes(10));
  const struct {
    const char* what;
    int status;  // the opener's exit status once released
    bool opened;
  } cases[] = {
      {"the opener takes the link", 0, true},
      {"the opener fails", 4, false},
  };
  const std::string link = "http://shop.example/one";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ + "/release");
    std::filesystem::remove(dir_ + "/xdg-open.log");
    WriteText(dir_ + "/xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_ + "/xdg-open.log'\ni=0\nwhile [ ! -e '" + dir_ +
                  "/release' ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\nexit " +
                  std::to_string(c.status) + "\n",
              0755);
    Outcomes outcomes;
    ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { outcomes.Add(opened); }));
    ASSERT_TRUE(testwait::Until([&] { return !Log("xdg-open").empty(); })) << "the opener did not start";
    ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { outcomes.Add(opened); }));
    EXPECT_EQ(outcomes.Heard(), std::vector<bool>{}) << "an outcome before the opener came out";
    WriteText(dir_ + "/release", "", 0644);
    ASSERT_TRUE(testwait::Until([&] { return outcomes.Heard().size() >= 2; }));
    EXPECT_EQ(outcomes.Heard(), (std::vector<bool>{c.opened, c.opened}));
    EXPECT_EQ(Log("xdg-open"), link + "\n") << "a second opener started";

    // Its outcome known, the link is opened again.
    Outcomes again;
    ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { again.Add(opened); }));
    ASSERT_TRUE(testwait::Until([&] { return !again.Heard().empty(); }));
    EXPECT_EQ(again.Heard(), std::vector<bool>{c.opened});
    EXPECT_EQ(Log("xdg-open"), link + "\n" + link + "\n") << "the link was not opened again";
  }
}

// A browser started fresh runs until it is closed: once it has run for the settle time it counts
// as having taken the link, and asking again opens the link again while it still runs.
TEST_F(DesktopOpenerTest, ALinkWhoseOpenerKeepsRunningIsOpenedAgainOnceItCountsAsOpened) {
  const OpenerSettleTime settle(std::chrono::milliseconds(100));
  const std::string link = "http://shop.example/browser";
  WriteText(dir_ + "/xdg-open",
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir_ + "/xdg-open.log'\ni=0\nwhile [ ! -e '" + dir_ +
                "/release' ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\necho ended >> '" + dir_ +
                "/ended'\n",
            0755);
  for (int ask = 1; ask <= 2; ++ask) {
    SCOPED_TRACE(ask);
    Outcomes outcomes;
    ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { outcomes.Add(opened); }));
    ASSERT_TRUE(testwait::Until([&] { return !outcomes.Heard().empty(); }));
    EXPECT_EQ(outcomes.Heard(), std::vector<bool>{true});
  }
  EXPECT_EQ(Log("xdg-open"), link + "\n" + link + "\n");
  EXPECT_EQ(ReadText(dir_ + "/ended"), "") << "an opener ended: the link was opened again only after it";
  EXPECT_EQ(DesktopOpenersRunning(), 2);
  WriteText(dir_ + "/release", "", 0644);
}

TEST_F(DesktopOpenerTest, LinksAndHelpReachTheBrowserWithoutXdgOpen) {
  Program("x-www-browser", 0);
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "mailto:shop@example.com", nullptr, nullptr, SW_SHOW)), 32);
  // The link is opened on a thread of its own.
  testwait::Until([&] { return !Log("x-www-browser").empty(); });
  const std::string help = dir_ + "/orvanehelp.chm";
  WriteText(help, "help", 0644);
  HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ("mailto:shop@example.com\n" + help + "\n", Log("x-www-browser"));
}

}  // namespace
