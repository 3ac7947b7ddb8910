// The catalogue server's announcement at the main window: the picture it names, the server bases
// and the update of a verified announcement.
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/PictureViewPort.h"
#include "program/ProgramVersion.h"
#include "program/Settings.h"
#include "program/UpdateWindowPort.h"
#include "shell/app/OrvaneDlg.h"
#include "util/IniFile.h"
#include "webdata/WebNames.h"

namespace {

void StoreText(char* field, std::size_t size, const std::string& text) {
  if (text.size() < size) std::memcpy(field, text.c_str(), text.size() + 1);
}

// A base the server moved is kept for the next start, unless the local test server is in use or
// the address is the one the settings already gave.
void KeepMovedBase(const char* base, const std::string& atStart, const char* key) {
  if (std::strlen(base) <= 15 || atStart == base || g_bLocalTestMode) return;
  CIniFile().WriteString(kSettingsSection, key, kSettingsFile, base);
}

}  // namespace

void COrvaneDlg::ApplyAnnouncement(const UpdateAnnouncement& a) {
  StoreText(g_szAnnouncedPictureId, sizeof g_szAnnouncedPictureId, a.pictureId);
  if (m_pPictureView && IsPictureId(g_szAnnouncedPictureId) &&
      m_pPictureView->ShownPictureId() != g_szAnnouncedPictureId) {
    m_pPictureView->FetchPicture(g_szAnnouncedPictureId);
  }

  // Only a verified announcement moves the servers or offers an update, and only one that is not
  // older than the newest taken: a genuine old one replayed over plain HTTP is refused.
  if (a.trust != AnnouncementTrust::kVerified) return;
  if (!TakeAnnouncedVersion(a.announcedVersion)) {
    ORV_TRACE_WARN("announcement", "version %d is older than one already taken: ignored", a.announcedVersion);
    return;
  }
  {
    // Workers read the bases while this runs (DataBaseUrl, ClipBaseUrl).
    std::lock_guard<std::mutex> lock(ServerBaseMutex());
    if (!a.dataBaseUrl.empty()) StoreText(g_szDataBaseUrl, sizeof g_szDataBaseUrl, a.dataBaseUrl);
    if (!a.clipBaseUrl.empty()) StoreText(g_szClipBaseUrl, sizeof g_szClipBaseUrl, a.clipBaseUrl);
  }
  KeepMovedBase(g_szDataBaseUrl, m_strDataBaseAtStart, "广告制作参数访问路径");
  KeepMovedBase(g_szClipBaseUrl, m_strClipBaseAtStart, "广告制作内容访问路径");

  if (a.latestVersion <= 0) return;
  g_nLatestVersion = a.latestVersion;
  g_nUpdateMode = a.updateMode;
  StoreText(g_szUpdateUrl, sizeof g_szUpdateUrl, a.archiveUrl);
  if (m_pUpdateWindow && ShouldOfferUpdate(g_nLatestVersion, g_nUpdateMode)) {
    m_pUpdateWindow->Offer(g_szUpdateUrl, a.archiveSha256.c_str(), ProgramVersion(), g_nLatestVersion);
  }
}
