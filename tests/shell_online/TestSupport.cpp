/*
 * Helpers shared by the online tests: a temporary folder removed on destruction, a recorder that
 * captures notices through the program's notify sink, a reset of the catalogue globals, file
 * reading and writing, and Gb for program-text literals. Notices are kept in one list under a
 * mutex, since the sink can be called from a run on another thread.
 */
#include "tests/shell_online/TestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/base/CodePage.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/Notify.h"

namespace {
std::mutex g_mutex;
std::vector<std::pair<WPARAM, LPARAM>> g_notices;
// The notify sink: the window handle is ignored and only the code and detail are kept.
void Record(HWND, WPARAM code, LPARAM detail) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_notices.emplace_back(code, detail);
}
}  // namespace

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-online-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder.
  m_path = mkdtemp(pattern.data());
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(m_path, ec);
}

NoticeRecorder::NoticeRecorder() {
  // Discards notices left over from earlier, so Details sees only this recorder's.
  Take();
  SetNotifySink(&Record);
}

NoticeRecorder::~NoticeRecorder() { SetNotifySink(nullptr); }

std::vector<std::pair<WPARAM, LPARAM>> NoticeRecorder::Take() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::exchange(g_notices, {});
}

std::vector<LPARAM> NoticeRecorder::Details(WPARAM code) {
  std::vector<LPARAM> out;
  // Take empties the shared list, so Details consumes every notice; a second call, for any code,
  // sees only what was recorded after the first.
  for (const auto& n : Take()) {
    if (n.first == code) out.push_back(n.second);
  }
  return out;
}

void ResetCatalogueState(const std::string& keyDataDir) {
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "%s", keyDataDir.c_str());
  AllocateRecordArrays();
  g_nKeyPhraseCount = 0;
  g_nAdCatalogueCount = 0;
  g_nKeyTypeDictCount = g_nArtistDictCount = g_nActivityDictCount = 0;
  g_nHolidayDictCount = g_nIndustryDictCount = g_nPhraseTypeDictCount = 0;
  std::memset(g_aArtistFetch, 0, sizeof g_aArtistFetch);
  g_nDefaultArtistId = 0;
  g_bCatalogueCurrent = 0;
  g_bLocalTestMode = 0;
  g_szDataBaseUrl[0] = g_szClipBaseUrl[0] = g_szStatusText[0] = '\0';
  g_hMainWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened reads as an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string Gb(const char* utf8) {
#if defined(ORV_UTF8_LITERALS)
  return Utf8ToGb(utf8);
#else
  // Literals are already program text in this build.
  return utf8;
#endif
}
