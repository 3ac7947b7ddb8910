#include "updater/ZipTimes.h"

namespace {

constexpr std::int64_t kEpochOffsetSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerSecond = 10000000LL;

FILETIME FromTicks(std::int64_t ticks) {
  const auto value = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace

FILETIME DosDateTimeToFileTime(unsigned dosDate, unsigned dosTime) {
  std::tm local{};
  local.tm_year = static_cast<int>((dosDate >> 9) & 0x7F) + 1980 - 1900;
  local.tm_mon = static_cast<int>((dosDate >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(dosDate & 0x1F);
  local.tm_hour = static_cast<int>((dosTime >> 11) & 0x1F);
  local.tm_min = static_cast<int>((dosTime >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(dosTime & 0x1F) * 2;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return FILETIME{0, 0};
  return FromTicks((static_cast<std::int64_t>(seconds) + kEpochOffsetSeconds) * kTicksPerSecond);
}

FILETIME UnixTimeToFileTime(std::int32_t seconds) {
  return FromTicks((static_cast<std::int64_t>(seconds) + kEpochOffsetSeconds) * kTicksPerSecond);
}

std::time_t FileTimeToUnixTime(const FILETIME& time) {
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::time_t>(static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochOffsetSeconds);
}
