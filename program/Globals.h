// Shared globals of the program. Flags and counts that one thread writes while another
// reads are atomic; a table's count is raised only after its entry is complete, so a
// reader that takes the count first sees whole entries.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/base/Types.h"
#include "program/BusyState.h"

// The catalogue's records (webdata/CatalogueRecords.h); its dictionary tables are in
// CatalogueTables.h.
struct KeyPhraseRecord;
struct AdCatalogueRecord;

constexpr int kPathBufferSize = 512;
constexpr int kStatusTextSize = 1024;
constexpr int kAdTextSize = 2048;

extern HWND g_hMainWnd;
extern BusyState g_bBusy;
extern char g_szKeyDataDir[kPathBufferSize];
extern char g_szOutputDir[kPathBufferSize];
extern char g_szDataBaseUrl[kPathBufferSize];
extern char g_szClipBaseUrl[kPathBufferSize];

extern KeyPhraseRecord* g_pKeyPhraseRecords;
extern std::atomic<int> g_nKeyPhraseCount;
extern AdCatalogueRecord* g_pAdCatalogue;
extern std::atomic<int> g_nAdCatalogueCount;

// The artist whose advertisements the selection page lists and whose phrases the phrase dialog
// offers; start-up preselects it.
extern std::atomic<int> g_nDefaultArtistId;
extern std::atomic<BYTE> g_bCatalogueCurrent;

extern int g_nCurrentVersion;
extern int g_nLatestVersion;
extern int g_nUpdateMode;
extern char g_szUpdateUrl[kPathBufferSize];
extern char g_szAnnouncedPictureId[kPathBufferSize];
extern BYTE g_bLocalTestMode;
extern char g_szStatusText[kStatusTextSize];
extern COLORREF g_crInterfaceTint;
extern COLORREF g_crThemeFace;   // the dark scheme colour
extern COLORREF g_crThemeShade;  // the list back
extern COLORREF g_crThemeText;
extern std::atomic<BYTE> g_bSpeechPaused;
// Defined with the library binding, which resets them.
extern std::atomic<BYTE> g_bOutputEffectsOn;
extern std::atomic<BYTE> g_bVoiceAdjustShown;

// The current user's name, at most 15 characters; empty while none is set.
extern char g_szUserName[16];

// The voice MP3 the advertisement voice dialog hands to the main window, and its text.
extern char g_szProducedAdPath[kPathBufferSize];
extern char g_szProducedAdText[kAdTextSize];

// Audio of the loaded advertisement template.
extern BYTE* g_pTemplateAudio;
extern int g_nTemplateAudioBytes;

// Held while the synchronisation rewrites the record arrays, the dictionary tables and
// their files; another writer of the same tables takes it too.
std::mutex& CatalogueMutex();

// Held while the server bases (g_szDataBaseUrl, g_szClipBaseUrl) are read by a worker or moved
// by an announcement while workers run.
std::mutex& ServerBaseMutex();

// Allocates both record arrays at full capacity (zeroed) when they are not there yet.
bool AllocateRecordArrays();
void FreeRecordArrays();

// Addresses of the local machine's web server, used in the local test mode and when no
// server address is set.
extern const char kLocalDataBaseUrl[];
extern const char kLocalClipBaseUrl[];
// The catalogue server used when the settings name none and the local test mode is off.
extern const char kCatalogueServerBaseUrl[];
