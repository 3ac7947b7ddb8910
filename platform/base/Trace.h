// The trace channel: a failure that the code reports only through a return value can also be told
// on stderr, so that a window that does not come up says why. Off by default; the environment
// variable ORVANE_TRACE turns it on: "error", "warn", "info" or "debug" write that level and the
// more severe ones, "off" or "0" nothing, any other value everything. Messages are program text
// and reach the terminal as UTF-8. While off, a trace costs one atomic load and a compare.
#pragma once

#include <atomic>

#include "platform/base/Types.h"

enum class TraceLevel : int { kOff = 0, kError = 1, kWarn = 2, kInfo = 3, kDebug = 4 };

// The most detailed level written, or -1 before ORVANE_TRACE has been read.
PLATFORM_API extern std::atomic<int> g_orvTraceThreshold;

// Reads ORVANE_TRACE (again) and returns the level it sets.
PLATFORM_API TraceLevel TraceReadEnvironment();
// The level a value of ORVANE_TRACE stands for; null and "" are off.
PLATFORM_API TraceLevel TraceLevelFromText(const char* text);

inline bool TraceEnabled(TraceLevel level) {
  int threshold = g_orvTraceThreshold.load(std::memory_order_relaxed);
  if (threshold < 0) threshold = static_cast<int>(TraceReadEnvironment());
  return static_cast<int>(level) <= threshold && level != TraceLevel::kOff;
}

// Writes one line, "orvane <level> <area>: <message>", whatever the threshold; lines written by
// several threads at once never mix.
PLATFORM_API void TraceWrite(TraceLevel level, const char* area, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define ORV_TRACE(level, area, ...)                                \
  do {                                                             \
    if (TraceEnabled(level)) TraceWrite(level, area, __VA_ARGS__); \
  } while (0)
#define ORV_TRACE_ERROR(area, ...) ORV_TRACE(TraceLevel::kError, area, __VA_ARGS__)
#define ORV_TRACE_WARN(area, ...) ORV_TRACE(TraceLevel::kWarn, area, __VA_ARGS__)
#define ORV_TRACE_INFO(area, ...) ORV_TRACE(TraceLevel::kInfo, area, __VA_ARGS__)
#define ORV_TRACE_DEBUG(area, ...) ORV_TRACE(TraceLevel::kDebug, area, __VA_ARGS__)
