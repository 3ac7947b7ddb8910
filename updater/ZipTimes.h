// Conversions from the time stamps stored in zip entries to FILETIME (UTC).
#pragma once

#include <ctime>

#include "platform/base/Types.h"

// A DOS date and time in local time, converted to UTC.
FILETIME DosDateTimeToFileTime(unsigned dosDate, unsigned dosTime);
// Seconds since 1970 as stored in an extended-timestamp block (signed 32 bits).
FILETIME UnixTimeToFileTime(std::int32_t seconds);
// Seconds since 1970 of a FILETIME, for setting file times on disk.
std::time_t FileTimeToUnixTime(const FILETIME& time);
