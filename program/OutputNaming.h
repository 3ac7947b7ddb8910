// Names of produced files, made from the local time. Two files asked for within one second must
// not share a name, or the second would overwrite the first while it is still being written.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/base/Types.h"

using LocalClock = std::function<SYSTEMTIME()>;
SYSTEMTIME CurrentLocalTime();

// "<folder>合成YYYY年MM月DD日HH时MM分SS.mp3": the mix page's output.
std::string MixOutputName(const std::string& folder, const SYSTEMTIME& t);
// "<folder>TTSYYYY年MM月DD日HH时MM分SS秒.wav": a speech text rendered into a clip.
std::string SpeechClipName(const std::string& folder, const SYSTEMTIME& t);
// "<folder>YYYY年MM月DD日HH时MM分SS秒制作.mp3": an advertisement voice made in the voice dialog.
std::string VoiceOutputName(const std::string& folder, const SYSTEMTIME& t);

class OutputNamer {
 public:
  explicit OutputNamer(LocalClock clock = CurrentLocalTime) : m_clock(std::move(clock)) {}

  SYSTEMTIME Now() const { return m_clock(); }
  // The candidate itself when no file has that name and it was not handed out before (its writer
  // may not have created it yet); otherwise the first free "<stem>_2<ext>", "<stem>_3<ext>" ...
  std::string Reserve(const std::string& candidate);

 private:
  bool Taken(const std::string& name) const;

  LocalClock m_clock;
  std::set<std::string> m_handedOut;
};
