// The hub's part in the mix and the announcements of the catalogue server.
#include <cstdio>
#include <cstring>

#include "shell/app/Globals.h"
#include "shell/util/IniFile.h"
#include "shell/app/Settings.h"
#include "shell/app/OrvaneDlg.h"
#include "shell/app/PictureViewPort.h"
#include "shell/app/UpdateWindowPort.h"

// A music or voice source, a selection or a mix parameter changed: the mix-output page's work
// rebuilds the mix here.
void COrvaneDlg::OnMixSource(LPARAM) {}

namespace {

constexpr int kBuiltInVersion = 8;

void StoreText(char* field, std::size_t size, const std::string& text) {
  if (text.size() < size) std::memcpy(field, text.c_str(), text.size() + 1);
}

// A base address the server moved is kept for the next start, unless the local test server is
// in use or the address is the one the settings already gave.
void KeepMovedBase(const char* base, const std::string& atStart, const char* key) {
  if (std::strlen(base) <= 15 || atStart == base || g_bLocalTestMode) return;
  CIniFile().WriteString(kSettingsSection, key, kSettingsFile, base);
}

}  // namespace

void COrvaneDlg::ApplyAnnouncement(const Announcement& a) {
  g_nLatestVersion = a.latestVersion;
  g_nUpdateMode = a.updateMode;
  StoreText(g_szUpdateUrl, sizeof g_szUpdateUrl, a.updateUrl);
  StoreText(g_szAnnouncedPictureId, sizeof g_szAnnouncedPictureId, a.pictureId);
  if (!a.dataBaseUrl.empty()) StoreText(g_szDataBaseUrl, sizeof g_szDataBaseUrl, a.dataBaseUrl);
  if (!a.clipBaseUrl.empty()) StoreText(g_szClipBaseUrl, sizeof g_szClipBaseUrl, a.clipBaseUrl);

  if (m_pPictureView) {
    const std::string shown = m_pPictureView->ShownPictureId();
    if (shown.empty() || (g_szAnnouncedPictureId[0] && shown != g_szAnnouncedPictureId)) {
      m_pPictureView->FetchPicture(g_szAnnouncedPictureId);
    }
  }
  KeepMovedBase(g_szDataBaseUrl, m_strDataBaseAtStart, "广告制作参数访问路径");
  KeepMovedBase(g_szClipBaseUrl, m_strClipBaseAtStart, "广告制作内容访问路径");
  if (g_nLatestVersion > g_nCurrentVersion && m_pUpdateWindow) {
    m_pUpdateWindow->Offer(g_szUpdateUrl, kBuiltInVersion, g_nLatestVersion);
  }
}
