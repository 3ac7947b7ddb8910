/*
 * Builds output file names from a folder and a local time, and hands out names that are not yet in
 * use. MixOutputName and SpeechClipName each join a folder with a time stamp in their own pattern.
 * OutputNamer::Reserve then turns such a candidate into a name that neither this namer has handed
 * out nor any existing file holds.
 */
#include "shell/application/OutputNaming.h"

#include <cstdio>

#include "platform/base/FileSystem.h"
#include "platform/base/Time.h"

namespace {

// The folder is joined as given, with no separator added, so it must already end in one. The six
// fields fill the pattern in the order year, month, day, hour, minute, second.
std::string Format(const char* pattern, const std::string& folder, const SYSTEMTIME& t) {
  char stamp[128];
  std::snprintf(stamp, sizeof stamp, pattern, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return folder + stamp;
}

}  // namespace

SYSTEMTIME CurrentLocalTime() {
  // Zeroed first so that every field has a value before GetLocalTime fills it.
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

std::string MixOutputName(const std::string& folder, const SYSTEMTIME& t) {
  return Format("合成%04d年%02d月%02d日%02d时%02d分%02d.mp3", folder, t);
}

std::string SpeechClipName(const std::string& folder, const SYSTEMTIME& t) {
  return Format("TTS%04d年%02d月%02d日%02d时%02d分%02d秒.wav", folder, t);
}

// A name counts as taken when this namer has already handed it out, even if no file exists yet, or
// when the path has file attributes on disk.
bool OutputNamer::Taken(const std::string& name) const {
  return m_handedOut.count(name) != 0 || GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string OutputNamer::Reserve(const std::string& candidate) {
  std::string name = candidate;
  const std::size_t slash = candidate.find_last_of('/');
  const std::size_t dot = candidate.find_last_of('.');
  // A dot counts as the extension's only after the last '/', so "out.d/clip" has no extension and
  // becomes "out.d/clip_2", not "out_2.d/clip".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? candidate.substr(0, dot) : candidate;
  const std::string extension = hasExtension ? candidate.substr(dot) : std::string();
  // Counting starts at 2: if "out/a.mp3" is taken, it tries "out/a_2.mp3", then "out/a_3.mp3",
  // until one is free.
  for (int n = 2; Taken(name); ++n) name = stem + "_" + std::to_string(n) + extension;
  // Recorded so that a later call in this namer does not hand out the same name before its file is
  // written.
  m_handedOut.insert(name);
  return name;
}
