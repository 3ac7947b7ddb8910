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
  for (int i = 0; i < 600 && (pid = ReadText(dir_ + "/pid")).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(pid.empty()) << "the opener did not start";
  while (!pid.empty() && (pid.back() == '\n')) pid.pop_back();
  WriteText(release, "", 0644);
  const std::string proc = "/proc/" + pid;
  for (int i = 0; i < 600 && std::filesystem::exists(proc); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the opener ended but was not reaped";
}

// While a link's opener runs, asking for the link again starts no second opener: every asker hears
// how the one opener came out, when it exits or once it has run long enough to have taken the link.
TEST_F(DesktopOpenerTest, OneOpenerRunsForALinkAtATimeAndEveryAskerHearsItsOutcome) {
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
  const struct {
    const char* what;
    int status;         // the opener's exit status once released
    bool releaseFirst;  // false: the second asks once the first has heard (the opener still runs)
    bool opened;
  } cases[] = {
      {"the opener takes the link", 0, true, true},
      {"the opener fails", 4, true, false},
      {"the opener still runs after taking the link", 0, false, true},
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
    for (int i = 0; i < 1200 && Log("xdg-open").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Log("xdg-open"), link + "\n") << "the opener did not start";
    if (!c.releaseFirst) {
      for (int i = 0; i < 1200 && outcomes.Heard().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_EQ(outcomes.Heard(), std::vector<bool>{true}) << "a running opener counts as having taken the link";
    }
    ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { outcomes.Add(opened); }));
    WriteText(dir_ + "/release", "", 0644);
    for (int i = 0; i < 1200 && outcomes.Heard().size() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(outcomes.Heard(), (std::vector<bool>{c.opened, c.opened}));
    EXPECT_EQ(Log("xdg-open"), link + "\n") << "a second opener started";
    // Once the opener has ended, the link is opened again (asked again until the ended opener has
    // gone: until then an asker hears its outcome).
    for (int i = 0; i < 1200 && Log("xdg-open") == link + "\n"; ++i) {
      Outcomes again;
      ASSERT_TRUE(DesktopOpenInBackground(link, [&](bool opened) { again.Add(opened); }));
      for (int j = 0; j < 1200 && again.Heard().empty(); ++j) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(Log("xdg-open"), link + "\n" + link + "\n") << "the link was not opened again";
  }
}

TEST_F(DesktopOpenerTest, LinksAndHelpReachTheBrowserWithoutXdgOpen) {
  Program("x-www-browser", 0);
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", "mailto:shop@example.com", nullptr, nullptr, SW_SHOW)), 32);
  // The link is opened on a thread of its own.
  for (int i = 0; i < 600 && Log("x-www-browser").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string help = dir_ + "/orvanehelp.chm";
  WriteText(help, "help", 0644);
  HtmlHelpA(nullptr, help.c_str(), HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ("mailto:shop@example.com\n" + help + "\n", Log("x-www-browser"));
}

}  // namespace
