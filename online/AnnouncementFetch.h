// Reading the catalogue server's announcement after each synchronisation and handing it to the
// main window, which applies it on its own thread.
#pragma once

#include <optional>

#include "platform/base/WinThread.h"
#include "webdata/UpdateAnnouncement.h"

// Name of the announcement under the data base address.
extern const char kAnnouncementFile[];
// Setting that holds the operator's public key (64 hex digits); without it no update is offered.
extern const char kAnnouncementKeySetting[];

// Fetches and reads the announcement; a readable one is kept for the main window, which is told
// with PN_ANNOUNCEMENT. A newer version that cannot be trusted is not offered: the status line
// says why.
void FetchAnnouncement();
// Worker procedure: the catalogue synchronisation (DictDownloadThread), then the announcement.
UINT SyncAndAnnouncementThread(LPVOID parameter);
// Starts the catalogue and dictionary synchronisation, and after it the reading of the server's
// announcement, as one of the program's workers.
CWinThread* StartDictDownload();
// The announcement kept by the last fetch, taken once.
std::optional<UpdateAnnouncement> TakeAnnouncement();
