// The X CLIPBOARD as another program on the desktop sees it, through xclip (scripts/deps).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/WaitUntil.h"

namespace x11test {

// What xclip reads from the CLIPBOARD selection (as a target).
inline std::string XclipOut(const std::string& display, const std::string& target = "UTF8_STRING") {
  const std::string command =
      "DISPLAY=" + display + " xclip -selection clipboard -t " + target + " -o 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return {};
  std::string out;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// Puts `data` on the CLIPBOARD selection; xclip then serves it from the background.
inline bool XclipIn(const std::string& display, const std::string& data,
                    const std::string& target = "UTF8_STRING") {
  const std::string command = "DISPLAY=" + display + " xclip -selection clipboard -t " + target + " -i";
  FILE* p = popen(command.c_str(), "w");
  if (p == nullptr) return false;
  fwrite(data.data(), 1, data.size(), p);
  return pclose(p) == 0;
}

// The clipboard as xclip reads it (as `target`) once it holds `want`, or as it last read it at the
// wait's limit. Each look starts an xclip, so looks come a tenth of a second apart.
inline std::string WaitForClipboard(const std::string& display, const std::string& want,
                                    const std::string& target = "UTF8_STRING") {
  std::string seen;
  for (const auto deadline = std::chrono::steady_clock::now() + testwait::kLimit;
       std::chrono::steady_clock::now() < deadline;) {
    seen = XclipOut(display, target);
    if (seen == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return seen;
}

// xclip holds the selection once it answers with what it was given.
inline void WaitUntilXclipServes(const std::string& display, const std::string& target, const std::string& data) {
  WaitForClipboard(display, data, target);
}

}  // namespace x11test
