// Preset records and "audioeqset.eq" files for the voice window's tests.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/EqPresetRecord.h"

namespace presettest {

inline EqPresetRecord Record(const char* name, int bands, int firstGain, std::uint8_t builtIn) {
  EqPresetRecord r{};
  std::strncpy(r.name, name, sizeof(r.name) - 1);
  r.bandCount = bands;
  r.gainDb[0] = firstGain;
  r.builtIn = builtIn;
  return r;
}

// The complete records of a file; none when it is missing.
inline std::vector<EqPresetRecord> ReadFile(const std::string& path) {
  std::vector<EqPresetRecord> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  EqPresetRecord r;
  while (std::fread(&r, 1, sizeof(r), f) == sizeof(r)) out.push_back(r);
  std::fclose(f);
  return out;
}

// The records, then `extraBytes` bytes of a cut record.
inline void WriteFile(const std::string& path, const std::vector<EqPresetRecord>& records,
                      int extraBytes = 0) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  for (const EqPresetRecord& r : records) std::fwrite(&r, 1, sizeof(r), f);
  for (int i = 0; i < extraBytes; ++i) std::fputc('x', f);
  std::fclose(f);
}

}  // namespace presettest
