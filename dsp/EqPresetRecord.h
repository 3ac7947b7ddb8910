// An equaliser preset as the preset files store it: its layout is fixed to the byte.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One equaliser preset, as stored in the preset files and embedded in the settings record.
struct EqPresetRecord {
  char name[64];
  std::int32_t bandCount;
  std::int32_t gainDb[31];
  std::uint8_t builtIn;
  std::uint8_t padding[3];
};

#pragma pack(pop)

static_assert(sizeof(EqPresetRecord) == 196);
static_assert(offsetof(EqPresetRecord, bandCount) == 64);
static_assert(offsetof(EqPresetRecord, gainDb) == 68);
static_assert(offsetof(EqPresetRecord, builtIn) == 192);
