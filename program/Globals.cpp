/*
 * Defines the shared state declared in Globals.h and manages the two large record arrays. Strings
 * start empty and counts start at zero. The catalogue and server-base mutexes are made on first
 * use through functions, so code in any file may lock them during its own static initialisation.
 * The record arrays come from VirtualAlloc rather than the heap: AllocateRecordArrays fills only
 * the missing pointers, and FreeRecordArrays releases both and zeroes their counts, so either may
 * be called again later.
 */
#include "program/Globals.h"

#include <cstddef>

#include "platform/base/VirtualMemory.h"
#include "webdata/CatalogueRecords.h"

HWND g_hMainWnd = nullptr;
// Starts with no jobs counted, so the program reads as idle until a BusyJob counts one in.
BusyState g_bBusy;
char g_szKeyDataDir[kPathBufferSize] = "";
char g_szOutputDir[kPathBufferSize] = "";
char g_szDataBaseUrl[kPathBufferSize] = "";
char g_szClipBaseUrl[kPathBufferSize] = "";

KeyPhraseRecord* g_pKeyPhraseRecords = nullptr;
std::atomic<int> g_nKeyPhraseCount{0};
AdCatalogueRecord* g_pAdCatalogue = nullptr;
std::atomic<int> g_nAdCatalogueCount{0};

std::atomic<int> g_nDefaultArtistId{0};
std::atomic<BYTE> g_bCatalogueCurrent{0};

int g_nCurrentVersion = 8;
int g_nLatestVersion = 0;
int g_nUpdateMode = 0;
char g_szUpdateUrl[kPathBufferSize] = "";
char g_szAnnouncedPictureId[kPathBufferSize] = "";
BYTE g_bLocalTestMode = 0;
char g_szStatusText[kStatusTextSize] = "";
COLORREF g_crInterfaceTint = 0xAC6A10;
COLORREF g_crThemeFace = 0xAC6A10;
COLORREF g_crThemeShade = 0;
COLORREF g_crThemeText = 0;
std::atomic<BYTE> g_bSpeechPaused{0};

char g_szUserName[16] = "";
char g_szProducedAdPath[kPathBufferSize] = "";
char g_szProducedAdText[kAdTextSize] = "";

BYTE* g_pTemplateAudio = nullptr;
int g_nTemplateAudioBytes = 0;

const char kLocalDataBaseUrl[] = "http://127.0.0.1/mp3web/testjson/";
const char kLocalClipBaseUrl[] = "http://127.0.0.1/mp3web/mp3key/";
// No outside catalogue server is configured in this build: the local one stands in.
const char kCatalogueServerBaseUrl[] = "http://127.0.0.1/mp3web/testjson/";

// A function-local static is constructed once on first call, even when threads call at the same
// time, so no lock depends on the construction order of globals in other files.
std::mutex& CatalogueMutex() {
  static std::mutex mutex;
  return mutex;
}

std::mutex& ServerBaseMutex() {
  static std::mutex mutex;
  return mutex;
}

namespace {

// The arrays are large and mostly unused: pages from the system are zero without being written and
// cost nothing until a record is stored (an allocator's calloc may clear them all).
void* ZeroedPages(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

}  // namespace

// Each pointer is allocated only while it is null, so a second call keeps the records already
// stored. When one allocation fails the other may still hold its pages; the result is then false,
// and a later call retries only the null one.
bool AllocateRecordArrays() {
  if (!g_pKeyPhraseRecords) {
    g_pKeyPhraseRecords = static_cast<KeyPhraseRecord*>(ZeroedPages(kMaxKeyPhraseRecords * sizeof(KeyPhraseRecord)));
  }
  if (!g_pAdCatalogue) {
    g_pAdCatalogue = static_cast<AdCatalogueRecord*>(ZeroedPages(kMaxAdCatalogueRecords * sizeof(AdCatalogueRecord)));
  }
  return g_pKeyPhraseRecords && g_pAdCatalogue;
}

// VirtualFree needs size 0 with MEM_RELEASE for a region from VirtualAlloc. The counts go to zero
// as well, so after this returns no count claims records in a released array.
void FreeRecordArrays() {
  if (g_pKeyPhraseRecords) VirtualFree(g_pKeyPhraseRecords, 0, MEM_RELEASE);
  if (g_pAdCatalogue) VirtualFree(g_pAdCatalogue, 0, MEM_RELEASE);
  g_pKeyPhraseRecords = nullptr;
  g_pAdCatalogue = nullptr;
  g_nKeyPhraseCount = 0;
  g_nAdCatalogueCount = 0;
}
