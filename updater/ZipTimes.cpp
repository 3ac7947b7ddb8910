#include "updater/ZipTimes.h"

#include "platform/base/Time.h"

FILETIME ZipDosTimeToFileTime(unsigned dosDate, unsigned dosTime) {
  FILETIME local{0, 0};
  FILETIME utc{0, 0};
  if (!DosDateTimeToFileTime(static_cast<WORD>(dosDate), static_cast<WORD>(dosTime), &local)) return utc;
  LocalFileTimeToFileTime(&local, &utc);
  return utc;
}

FILETIME UnixTimeToFileTime(std::int32_t seconds) { return FileTimeFromUnix(seconds, 0); }
