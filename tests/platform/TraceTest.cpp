// The trace channel: what ORVANE_TRACE switches on, that nothing is written or evaluated while it
// is off, and that lines of several threads stay whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Trace.h"

namespace {

class TraceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("ORVANE_TRACE");
    TraceReadEnvironment();
  }

  static void Switch(const char* value) {
    setenv("ORVANE_TRACE", value, 1);
    TraceReadEnvironment();
  }

  // Traces one line at each level and returns what reached stderr.
  static std::string TraceEachLevel() {
    testing::internal::CaptureStderr();
    ORV_TRACE_ERROR("test", "at %s", "error");
    ORV_TRACE_WARN("test", "at %s", "warn");
    ORV_TRACE_INFO("test", "at %s", "info");
    ORV_TRACE_DEBUG("test", "at %s", "debug");
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(TraceTest, ValueOfTheVariableChoosesTheLevel) {
  struct Case {
    const char* text;
    TraceLevel level;
  };
  const Case cases[] = {{nullptr, TraceLevel::kOff},   {"", TraceLevel::kOff},
                        {"off", TraceLevel::kOff},     {"0", TraceLevel::kOff},
                        {"error", TraceLevel::kError}, {"WARN", TraceLevel::kWarn},
                        {"info", TraceLevel::kInfo},   {"Debug", TraceLevel::kDebug},
                        {"1", TraceLevel::kDebug},     {"yes", TraceLevel::kDebug}};
  for (const Case& c : cases) {
    EXPECT_EQ(TraceLevelFromText(c.text), c.level) << (c.text != nullptr ? c.text : "(unset)");
  }
}

TEST_F(TraceTest, LevelsUpToTheChosenOneAreWritten) {
  struct Case {
    const char* value;
    std::vector<const char*> written;
  };
  const Case cases[] = {{"error", {"error"}},
                        {"warn", {"error", "warn"}},
                        {"info", {"error", "warn", "info"}},
                        {"debug", {"error", "warn", "info", "debug"}}};
  for (const Case& c : cases) {
    Switch(c.value);
    std::string expected;
    for (const char* level : c.written)
      expected += std::string("orvane ") + level + " test: at " + level + "\n";
    EXPECT_EQ(TraceEachLevel(), expected) << c.value;
  }
}

TEST_F(TraceTest, OffByDefaultWritesAndEvaluatesNothing) {
  unsetenv("ORVANE_TRACE");
  g_orvTraceThreshold = -1;  // as at start-up: the variable is read on first use
  int evaluated = 0;
  auto count = [&evaluated] { return ++evaluated; };
  testing::internal::CaptureStderr();
  ORV_TRACE_ERROR("test", "%d", count());
  ORV_TRACE_DEBUG("test", "%d", count());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(g_orvTraceThreshold.load(), 0);
}

TEST_F(TraceTest, ProgramTextReachesTheTerminalAsUtf8) {
  Switch("error");
  testing::internal::CaptureStderr();
  const std::u8string word = u8"对话框";
  const std::string utf8(word.begin(), word.end());
  ORV_TRACE_ERROR("dialog", "%s", Utf8ToGb(utf8).c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "orvane error dialog: " + utf8 + "\n");
}

TEST_F(TraceTest, LinesOfSeveralThreadsStayWhole) {
  Switch("info");
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  const std::string payload(700, 'x');  // longer than the writer's stack buffer
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &payload] {
      for (int i = 0; i < kLines; ++i) ORV_TRACE_INFO("mt", "%d %d %s", t, i, payload.c_str());
    });
  }
  for (std::thread& t : threads) t.join();
  std::istringstream out(testing::internal::GetCapturedStderr());
  std::vector<int> next(kThreads, 0);
  std::string line;
  int lines = 0;
  while (std::getline(out, line)) {
    int t = -1, i = -1;
    char text[701] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "orvane info mt: %d %d %700s", &t, &i, text), 3) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(i, next[t]++) << "each thread's lines arrive whole and in order";
    EXPECT_EQ(text, payload);
    ++lines;
  }
  EXPECT_EQ(lines, kThreads * kLines);
}

}  // namespace
