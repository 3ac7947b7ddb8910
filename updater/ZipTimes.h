// Time stamps stored in zip entries, as FILETIME (UTC).
#pragma once

#include <cstdint>

#include "platform/base/Types.h"

// A DOS date and time, which zip stores in local time; {0, 0} for an impossible date.
FILETIME ZipDosTimeToFileTime(unsigned dosDate, unsigned dosTime);
// Seconds since 1970 as an extended-timestamp block stores them (signed 32 bits).
FILETIME UnixTimeToFileTime(std::int32_t seconds);
