/*
 * Runs after each catalogue synchronisation, on the same worker. It fetches the announcement file
 * from the data base address and reads it with the public key from the settings file. When a newer
 * version is refused, it explains why on the status line. A read announcement is parked under
 * g_lock, and the main window is told with PN_ANNOUNCEMENT; the window's thread then collects it
 * with TakeAnnouncement, which empties the slot.
 */
#include "online/AnnouncementFetch.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "common/PrivateNotify.h"
#include "online/DictDownloadThread.h"
#include "online/HttpClient.h"
#include "online/KeyDataFiles.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/Settings.h"
#include "program/WorkerThreads.h"
#include "util/IniFile.h"

const char kAnnouncementFile[] = "announce.json";
const char kAnnouncementKeySetting[] = "软件升级公钥";

namespace {

// Guards g_pending, which the worker fills and the main window empties; a fetch that comes before
// the previous announcement was taken replaces it.
std::mutex g_lock;
std::optional<UpdateAnnouncement> g_pending;

std::string PublicKeySetting() {
  char key[CIniFile::kStringSize] = "";
  CIniFile().GetString(kSettingsSection, kAnnouncementKeySetting, kSettingsFile, key);
  return key;
}

// Why a newer version is not offered, on the status line.
void TellRefusal(const UpdateAnnouncement& a) {
  if (a.trust == AnnouncementTrust::kVerified || a.unverifiedVersion <= g_nCurrentVersion) return;
  if (a.trust == AnnouncementTrust::kNoKey) {
    std::snprintf(g_szStatusText, sizeof g_szStatusText, "软件升级：未设置升级公钥，无法验证新版本%d，不提供升级",
                  a.unverifiedVersion);
  } else {
    std::snprintf(g_szStatusText, sizeof g_szStatusText, "软件升级：新版本%d的升级公告未通过签名验证，不提供升级",
                  a.unverifiedVersion);
  }
  ORV_TRACE_WARN("announcement", "version %d not offered: %s", a.unverifiedVersion,
                 a.trust == AnnouncementTrust::kNoKey ? "no key" : "signature not valid");
  SendPrivateNotify(g_hMainWnd, PN_STATUS_TEXT, 1);
}

}  // namespace

void FetchAnnouncement() {
  CHttpClient client;
  BYTE* data = nullptr;
  int size = 0;
  client.GetBinary((DataBaseUrl() + kAnnouncementFile).c_str(), data, size);
  std::optional<UpdateAnnouncement> announcement;
  // A reply holding a doctype is a web page, not the file, and is not read.
  if (data && size > 0 && !ContainsDoctype(data, size)) {
    announcement = ReadAnnouncement(data, static_cast<std::size_t>(size), PublicKeySetting());
  }
  std::free(data);
  if (!announcement) {
    ORV_TRACE_INFO("announcement", "no announcement read");
    return;
  }
  // A refused announcement is still kept for the main window; only the status line tells of the
  // refusal.
  TellRefusal(*announcement);
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_pending = std::move(announcement);
  }
  SendPrivateNotify(g_hMainWnd, PN_ANNOUNCEMENT, 0);
}

UINT SyncAndAnnouncementThread(LPVOID parameter) {
  // The announcement is fetched even when the synchronisation returned at once because another run
  // was going or a stop was in force.
  DictDownloadThread(parameter);
  FetchAnnouncement();
  return 0;
}

CWinThread* StartDictDownload() {
  return ProgramWorkers().Start(SyncAndAnnouncementThread, nullptr, THREAD_PRIORITY_NORMAL,
                                WorkerStop{StopDictDownload, ResumeDictDownload});
}

std::optional<UpdateAnnouncement> TakeAnnouncement() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::optional<UpdateAnnouncement> taken = std::move(g_pending);
  // A moved-from optional still holds a value, so the slot is reset explicitly; a second call then
  // gets nothing.
  g_pending.reset();
  return taken;
}
