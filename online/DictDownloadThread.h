// Synchronisation of the dictionaries and both catalogues with the catalogue server.
#pragma once

#include <string>

#include "platform/base/Types.h"

// Worker procedure (start with AfxBeginThread); returns 0. A run that starts while another
// is still going returns at once.
UINT DictDownloadThread(LPVOID parameter);
// A synchronisation runs now.
bool DictDownloadRunning();
// A running synchronisation ends after its current step and its transfers are broken off; none
// starts until ResumeDictDownload.
void StopDictDownload();
void ResumeDictDownload();

// Fetches "downdict.dat", "downkey.dat" or "downad.dat" into the key-data folder; above 0
// when accepted (for "downad.dat": the catalogue records after conversion).
int DownloadDataFile(const char* name);
void FetchDictionaries();
void FetchKeyCatalogue();
void FetchPhraseCatalogue();
void FetchMp3KeyCatalogue();
void FetchMp3PhraseCatalogue();

// Base addresses of the data requests and of the clip and template downloads.
std::string DataBaseUrl();
std::string ClipBaseUrl();

// The pauses between the fallback requests (1000 ms); tests shorten them.
void SetSyncPauseMs(DWORD ms);
