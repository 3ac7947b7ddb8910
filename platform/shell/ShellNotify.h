// Change notices to the desktop shell. The desktops of this system watch their
// folders themselves, so the notices have nothing to do.
#pragma once

#include "platform/base/Types.h"

#define SHCNE_RENAMEITEM 0x00000001L
#define SHCNE_CREATE 0x00000002L
#define SHCNE_DELETE 0x00000004L
#define SHCNE_MKDIR 0x00000008L
#define SHCNE_RMDIR 0x00000010L
#define SHCNE_UPDATEDIR 0x00001000L
#define SHCNE_UPDATEITEM 0x00002000L
#define SHCNE_ASSOCCHANGED 0x08000000L
#define SHCNE_INTERRUPT static_cast<LONG>(0x80000000u)

#define SHCNF_IDLIST 0x0000u
#define SHCNF_PATHA 0x0001u
#define SHCNF_PATH SHCNF_PATHA
#define SHCNF_FLUSH 0x1000u
#define SHCNF_FLUSHNOWAIT 0x3000u

PLATFORM_API void SHChangeNotify(LONG eventId, UINT flags, LPCVOID item1, LPCVOID item2);
