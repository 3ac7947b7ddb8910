// Default settings and the range check that every outside settings record passes before use.
#pragma once

#include "telqua/engine/FxSettingsRecord.h"

// The values that initialisation gives, for the format.
FxSettingsRecord DefaultFxSettings(int rate, int channels);
// Every parameter brought within the range its control allows; values that are not numbers fall
// back to their defaults. On-flags and chain bytes keep their values (only 1 and 1..16 act).
FxSettingsRecord SanitizedFxSettings(const FxSettingsRecord& in, int rate, int channels);
