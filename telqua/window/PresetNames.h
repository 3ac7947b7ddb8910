// Which names the preset-name dialog accepts for a new equaliser preset.
#pragma once

#include "dsp/EqPresetTable.h"

enum class PresetNameProblem { kNone, kEmpty, kTooLong, kTaken };

// A name is refused when empty, when it does not fit the record's 63 bytes, or when any preset of
// the store (built-in or user, of any band count) already has it; the comparison is byte by byte.
PresetNameProblem CheckPresetName(const char* name, const EqPresetTable& store);
// The message the dialog shows for a refusal.
const char* PresetNameMessage(PresetNameProblem problem);
