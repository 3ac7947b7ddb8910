/*
 * Builds output file names from a local-time stamp and keeps one namer from handing out the same
 * name twice. The three builders only join the folder, a fixed prefix or suffix and the stamp.
 * Reserve then checks a candidate against the names already given and the files on disk.
 */
#include "program/OutputNaming.h"

#include <cstdio>

#include "platform/base/FileSystem.h"
#include "platform/base/Time.h"

namespace {

// "YYYY年MM月DD日HH时MM分SS": the time as the output names spell it.
std::string Stamp(const SYSTEMTIME& t) {
  char stamp[64];
  // Each field is zero-padded: four digits for the year and two for the rest.
  std::snprintf(stamp, sizeof stamp, "%04d年%02d月%02d日%02d时%02d分%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return stamp;
}

}  // namespace

SYSTEMTIME CurrentLocalTime() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

std::string MixOutputName(const std::string& folder, const SYSTEMTIME& t) {
  return folder + "合成" + Stamp(t) + ".mp3";
}

std::string SpeechClipName(const std::string& folder, const SYSTEMTIME& t) {
  return folder + "TTS" + Stamp(t) + "秒.wav";
}

std::string VoiceOutputName(const std::string& folder, const SYSTEMTIME& t) {
  return folder + Stamp(t) + "秒制作.mp3";
}

bool OutputNamer::Taken(const std::string& name) const {
  return m_handedOut.count(name) != 0 || GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string OutputNamer::Reserve(const std::string& candidate) {
  std::string name = candidate;
  const std::size_t slash = candidate.find_last_of('/');
  const std::size_t dot = candidate.find_last_of('.');
  // A dot counts only after the last '/'. So in "a.b/name" there is no extension, and the number
  // goes at the end.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? candidate.substr(0, dot) : candidate;
  const std::string extension = hasExtension ? candidate.substr(dot) : std::string();
  // For example, if "x.mp3" exists and "x_2.mp3" was handed out, the loop tries x_2 and then takes
  // "x_3.mp3".
  for (int n = 2; Taken(name); ++n) name = stem + "_" + std::to_string(n) + extension;
  // Names stay in the set for the namer's whole life, so a name given once is never given again,
  // even after its file is deleted.
  m_handedOut.insert(name);
  return name;
}
