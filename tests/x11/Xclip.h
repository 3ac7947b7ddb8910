// The X CLIPBOARD as another program on the desktop sees it, through xclip (scripts/deps).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

// xclip holds the selection once it answers with what it was given.
inline void WaitUntilXclipServes(const std::string& display, const std::string& target, const std::string& data) {
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       XclipOut(display, target) != data && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The clipboard as xclip reads it once it holds `want`, or as it last read it after some seconds.
inline std::string WaitForClipboard(const std::string& display, const std::string& want) {
  std::string seen;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < deadline;) {
    seen = XclipOut(display);
    if (seen == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return seen;
}

}  // namespace x11test
