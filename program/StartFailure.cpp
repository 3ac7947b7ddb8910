/*
 * Records a failed start in an atomic flag that any thread may read, and says the text on standard
 * error, flushed at once; a null text gives just the prefix.
 */
#include "program/StartFailure.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/base/CodePage.h"

namespace {
std::atomic<bool> g_failed{false};
}  // namespace

void MarkStartFailed(const char* text) {
  g_failed = true;
  const std::string line = "Orvane: " + GbToUtf8(text ? text : "") + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

bool StartFailed() { return g_failed; }
