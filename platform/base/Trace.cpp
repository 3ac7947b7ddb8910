#include "platform/base/Trace.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/base/CodePage.h"

std::atomic<int> g_orvTraceThreshold{-1};

namespace {

struct LevelName {
  const char* name;
  TraceLevel level;
};

const LevelName kLevels[] = {{"off", TraceLevel::kOff},     {"0", TraceLevel::kOff},
                             {"error", TraceLevel::kError}, {"warn", TraceLevel::kWarn},
                             {"info", TraceLevel::kInfo},   {"debug", TraceLevel::kDebug}};

const char* NameOf(TraceLevel level) {
  for (const LevelName& l : kLevels)
    if (l.level == level && l.level != TraceLevel::kOff) return l.name;
  return "trace";
}

}  // namespace

TraceLevel TraceLevelFromText(const char* text) {
  if (text == nullptr || *text == '\0') return TraceLevel::kOff;
  for (const LevelName& l : kLevels)
    if (strcasecmp(text, l.name) == 0) return l.level;
  return TraceLevel::kDebug;
}

TraceLevel TraceReadEnvironment() {
  const TraceLevel level = TraceLevelFromText(std::getenv("ORVANE_TRACE"));
  g_orvTraceThreshold.store(static_cast<int>(level), std::memory_order_relaxed);
  return level;
}

void TraceWrite(TraceLevel level, const char* area, const char* format, ...) {
  char fixed[512];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(fixed, sizeof fixed, format, args);
  va_end(args);
  std::string message;
  if (n >= static_cast<int>(sizeof fixed)) {
    message.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(message.data(), message.size(), format, again);
    message.resize(static_cast<size_t>(n));
  } else if (n > 0) {
    message.assign(fixed, static_cast<size_t>(n));
  }
  va_end(again);
  const std::string line = std::string("orvane ") + NameOf(level) + " " + (area != nullptr ? area : "") +
                           ": " + GbToUtf8(message) + "\n";
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
