// Tests wait for a condition, never for a length of time: what they wait for comes when it comes,
// however busy the machine. The limit only guards against a hang; a test that meets it has failed.
#pragma once

#include <chrono>
#include <thread>

namespace testwait {

inline constexpr std::chrono::seconds kLimit{60};

// A wait for a whole encoding or mix (a voice or a mix through the encoder, start to end): that
// work takes minutes in a sanitizer build on a loaded machine. Each limit stays inside its tree's
// timeout of a test (900 s instrumented, 300 s plain), so a hang still fails at the wait.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::seconds kWholeEncodingLimit{600};
#else
inline constexpr std::chrono::seconds kWholeEncodingLimit{240};
#endif

// Looks at done() until it holds, calling step() (a pump of messages, say) between looks; false
// when the limit passed first. A wait for a whole encoding names kWholeEncodingLimit.
template <typename Done, typename Step>
bool Until(Done&& done, Step&& step, std::chrono::seconds limit = kLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    step();
    if (done()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

template <typename Done>
bool Until(Done&& done) {
  return Until(done, [] {});
}

}  // namespace testwait
