// The start-up of the main window, step by step in the order the program has always used.
#include <cstdio>
#include <cstring>

#include "online/AnnouncementFetch.h"
#include "online/DictDownloadThread.h"
#include "online/KeyDataFiles.h"
#include "platform/base/Path.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Trace.h"
#include "clips/ClipOrphanFiles.h"
#include "program/FrameAttach.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/MakerLinks.h"
#include "program/PictureViewPort.h"
#include "program/Settings.h"
#include "program/UpdateWindowPort.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/ColorScheme.h"
#include "shell/app/NoticeDlg.h"
#include "shell/app/OrvaneDlg.h"
#include "shell/app/ProgramInstance.h"
#include "shell/app/ProgramShortcuts.h"
#include "shell/app/SignalClose.h"
#include "shell/app/StartupChecks.h"
#include "shell/app/StartupFailure.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinSettings.h"

namespace {

// The command id of the about item that is appended to the system menu below.
constexpr UINT kAboutCommand = 0x10;
// The timer starts right after the first DeleteRetiredUpdater call and ticks once a second.
constexpr UINT_PTR kRetireUpdaterTimer = 1;
constexpr UINT kRetireUpdaterMs = 1000;
constexpr COLORREF kVoiceWindowSkin = 0x381002;
constexpr char kVoiceWindowTitle[] = "广告制作声音音频静态调整";
constexpr int kTabIcons[] = {IDI_TAB_MUSIC, IDI_TAB_ADS, IDI_TAB_VOICE, IDI_TAB_MIX, IDI_TAB_SETTINGS};

// snprintf cuts the text to size-1 characters and always ends the field with a NUL; e.g. a
// 10-character text in an 8-byte field keeps 7. The "%s" keeps a '%' in the text from being read
// as a format.
void CopyInto(char* field, std::size_t size, const std::string& text) { std::snprintf(field, size, "%s", text.c_str()); }

}  // namespace

BOOL COrvaneDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  // From here a signal closes the program, a start-up box included (see ClosePath).
  SetSignalCloseTarget(m_hWnd);
  AllowDragMove(FALSE);
  LoadBackground(IDB_MAIN_BACK);
  CString aboutText;
  aboutText.LoadString(IDS_ABOUTBOX);
  // The about item is added only when the system menu exists and the string resource loads with
  // some text.
  if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE); systemMenu && !aboutText.IsEmpty()) {
    ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(systemMenu, MF_STRING, kAboutCommand, aboutText);
  }

  // A refused check has already ended the dialog, so none of the later steps run; TRUE is still
  // the init result.
  if (!PassEnvironmentChecks()) return TRUE;
  // Runs before the settings load, so that its notices and the save causes it records are in place
  // first.
  CheckProgramFolder();
  CreatePictureView();
  LoadSettingsAndTheme();
  // Setting the flag first makes this first call attach the frame rather than only restyle it.
  m_bFrameAttachPending = TRUE;
  AttachSkinFrame("");
  StyleLinkLabel();
  g_bSpeechPaused = 0;
  StartLibraries();
  CreateTabs();
  StyleStatusLabel();
  StyleButtons();
  CreateModelessDialogs();
  DeleteRetiredUpdater(ProgramFolderGb());
  SetTimer(kRetireUpdaterTimer, kRetireUpdaterMs, nullptr);
  SetColorKey(CSkinFrame::kEdgeKey, TRUE);
  CreateProgramShortcuts();
  // Runs after CreateTabs, so the speech page's window, if it exists by then, holds the voice box
  // that FillVoiceList fills.
  StartSpeech();
  LoadKeyDataFolder();
  StartCatalogueThread();
  SetStartupCaption();
  m_bStarted = true;
  // The activation target is set only now, so a later copy's request restores a window that is
  // fully built.
  SetActivationTarget(m_hWnd);
  // The notice is posted rather than sent, so its boxes come from the message loop after
  // OnInitDialog has returned and the window shows.
  PostMessage(WM_STARTUP_NOTICES);
  ORV_TRACE_INFO("main window", "start-up done");
  return TRUE;
}

// The folder's lock, the sound output, the DirectX version and the three libraries; a failure has
// been told and ends the dialog.
bool COrvaneDlg::PassEnvironmentChecks() {
  // The order is lock, sound output, DirectX, then the libraries; each refusal goes through
  // RefuseStartup and stops the remaining checks.
  if (auto refusal = CheckFolderLock(m_services.folderLocked())) {
    RefuseStartup(refusal->text.c_str(), refusal->title.c_str());
    return false;
  }
  if (auto refusal = CheckSoundOutput(m_services.soundOutputs())) {
    RefuseStartup(refusal->text.c_str(), refusal->title.c_str());
    return false;
  }
  g_hMainWnd = m_hWnd;
  g_pTemplateAudio = nullptr;
  g_nTemplateAudioBytes = 0;
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_font, &m_font);
  m_font.lfHeight = 12;
  std::snprintf(m_font.lfFaceName, sizeof m_font.lfFaceName, "%s", "宋体");
  const auto version = m_services.directXVersion();
  // An empty optional version is passed as null.
  if (auto refusal = CheckDirectX(version ? version->c_str() : nullptr)) {
    RefuseStartup(refusal->text.c_str(), refusal->title.c_str());
    return false;
  }
  SelectColorScheme(0);
  // A negative result ends the dialog with no box from here.
  if (m_services.loadLibraries() < 0) {
    EndDialog(IDOK);
    return false;
  }
  // Both base URLs start empty; LoadSettingsAndTheme records their values after the settings load.
  g_szDataBaseUrl[0] = '\0';
  g_szClipBaseUrl[0] = '\0';
  return true;
}

void COrvaneDlg::RefuseStartup(const char* text, const char* title) {
  RefuseStart(m_hWnd, text, title);
  EndDialog(IDOK);
}

void COrvaneDlg::CreatePictureView() {
  CWnd* place = GetDlgItem(IDC_MAIN_PICTURE_PLACE);
  // Without the placeholder control no view is made and m_pPictureView stays as it was; later uses
  // check it for null.
  if (place) {
    CRect r;
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    m_pPictureView = ::CreatePictureView(*this, r);
    place->ShowWindow(SW_HIDE);
  }
  m_strPictureFolder = ProgramFolderGb() + "/pic";
  // A failure here, such as when the folder already exists, is not checked.
  CreateDirectoryA(m_strPictureFolder.c_str(), nullptr);
  g_szAnnouncedPictureId[0] = '\0';
}

void COrvaneDlg::LoadSettingsAndTheme() {
  const StartupSettings settings = LoadStartupSettings();
  if (m_pPictureView && !settings.picturePath.empty()) m_pPictureView->ShowPicture(settings.picturePath);
  // The theme face, shade and text colours all come from the one interface tint that the settings
  // load leaves in g_crInterfaceTint.
  const ThemeColours theme = ThemeFromTint(g_crInterfaceTint);
  g_crThemeFace = theme.face;
  g_crThemeShade = theme.shade;
  g_crThemeText = theme.text;
  g_crSkinColor = g_crInterfaceTint;
  // The start values are taken before local test mode replaces both URLs, so they hold what the
  // settings gave.
  m_strDataBaseAtStart = g_szDataBaseUrl;
  m_strClipBaseAtStart = g_szClipBaseUrl;
  if (g_bLocalTestMode) {
    CopyInto(g_szClipBaseUrl, sizeof g_szClipBaseUrl, kLocalClipBaseUrl);
    CopyInto(g_szDataBaseUrl, sizeof g_szDataBaseUrl, kLocalDataBaseUrl);
  }
}

// The frame is attached once, its close button reporting to the hub; later calls only restyle it.
void COrvaneDlg::AttachSkinFrame(const char*) { AttachSkinFrameOnce(m_frame, *this, m_bFrameAttachPending, true); }

void COrvaneDlg::StyleLinkLabel() {
  m_lnkRecording.SetLinkColours(0xFF0000, 0xFF00FF, 0x3737FF);
  m_lnkRecording.SetLinkUrl(g_szMakerRecordingSite);
  m_lnkRecording.SetUnderlineMode(CLinkLabel::kUnderlineAlways);
}

void COrvaneDlg::StartLibraries() {
  g_Telqua.begin();
  g_Brevix.begin(kVoiceWindowSkin);
  // Creating the voice window forgets its host, so the host is set after it.
  g_Brevix.set_mainwnd(m_hWnd);
  g_Brevix.set_title(kVoiceWindowTitle);
}

void COrvaneDlg::CreateTabs() {
  // The image list starts with room for 5 images and grows by 1; the icons go in kTabIcons order,
  // so image i is kTabIcons[i].
  m_tabImages.Create(32, 32, ILC_COLOR32 | ILC_MASK, 5, 1);
  for (int id : kTabIcons) m_tabImages.Add(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id)));
  m_tabs.SetImageList(&m_tabImages);
  m_tabs.LoadBackgroundBitmap(IDB_PAGE_BACK);
  m_tabs.m_nTextEffect = 1;
  m_tabs.m_crText = 0;
  m_tabs.m_nGradientStyle = 20;
  m_tabs.m_crSelected = 0xCAA820;
  // The colour is taken from the theme face, so CreateTabs must run after LoadSettingsAndTheme.
  m_tabs.m_crNormal = ColorDarken(g_crThemeFace, 32);
  // The tab order follows kMainTabOrder, not the order of m_services.pages; slots without tab text
  // get no tab, and a failed append is only traced.
  for (PageRole role : kMainTabOrder) {
    for (const MainPageSlot& slot : m_services.pages) {
      if (slot.role == role && slot.tabText) {
        if (!m_tabs.AppendPage(slot.tabText, Page(role), slot.templateId, slot.tabImage, nullptr, nullptr)) {
          ORV_TRACE_ERROR("main window", "page %u not added to the tabs", slot.templateId);
        }
      }
    }
  }
  // Shows the first page appended.
  m_tabs.ShowPage(0);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
}

void COrvaneDlg::StyleStatusLabel() {
  m_lblStatus.SetForeColor(0x005C00).SetTransparentBack(TRUE);
  m_lblStatus.SetFillColor(0x020202).SetForeColor(0x020202).SetGradientFill(TRUE, 0).SetTransparentBack(TRUE);
}

void COrvaneDlg::StyleButtons() {
  struct {
    CSkinButton* button;
    UINT icon;
  } const buttons[] = {{&m_btnHelp, IDI_HELP}, {&m_btnWeb, IDI_WEB}, {&m_btnContact, IDI_CONTACT}};
  for (const auto& b : buttons) {
    MainButtonLook look;
    look.icon = b.icon;
    look.face = g_crThemeFace;
    look.hoverText = 0x0000FF;
    look.normalText = 0x050505;
    look.transparent = true;
    ApplyMainButtonLook(*b.button, look);
  }
  m_btnWeb.SetLinkTarget(g_szMakerWebPage);
  m_btnContact.SetLinkTarget(g_szMakerMailLink);
}

void COrvaneDlg::CreateModelessDialogs() {
  auto notice = std::make_unique<CNoticeDlg>();
  // The dialog is modeless with no parent; ownership passes to g_pNoticeDlg only on success. On
  // failure the unique_ptr deletes it and g_pNoticeDlg is left unchanged.
  if (notice->Create(CNoticeDlg::IDD, nullptr)) {
    ::SetForegroundWindow(notice->m_hWnd);
    notice->ShowWindow(SW_HIDE);
    g_pNoticeDlg = notice.release();
  } else {
    ORV_TRACE_ERROR("main window", "the notice window was not created: results will not be shown");
  }
  m_pUpdateWindow = CreateUpdateWindow();
}

// The speech steps run whether or not a voice exists: without one the speech codes do nothing.
void COrvaneDlg::StartSpeech() {
  m_speech.InitSpeech();
  // Without a voice, the pitch, volume and rate stay unset.
  if (!m_speech.HasVoice()) return;
  FillVoiceList();
  m_nPitch = 0;
  m_speech.SetSpeechVolume(50);
  m_speech.SetSpeechRate(0);
}

// The voice list is the speech page's box; it is filled when that page's window exists.
void COrvaneDlg::FillVoiceList() {
  CPageBase* speechPage = Page(PageRole::Speech);
  // The box is null when the speech page has no window yet; the voice ids are still collected.
  m_hVoiceList = speechPage && speechPage->GetSafeHwnd() ? ::GetDlgItem(speechPage->m_hWnd, IDC_TTS_VOICES) : nullptr;
  m_voiceIds.clear();
  for (const SpeechVoiceInfo& voice : SpeechListVoices()) {
    if (m_hVoiceList) {
      // Each item's data is its voice's index in m_voiceIds, which OnSpeechVoice reads back. The
      // third voice listed carries 2 wherever the box puts it.
      const LRESULT item = ::SendMessageA(m_hVoiceList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(voice.name.c_str()));
      ::SendMessageA(m_hVoiceList, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(m_voiceIds.size()));
    }
    m_voiceIds.push_back(voice.id);
  }
  if (m_hVoiceList) ::SendMessageA(m_hVoiceList, CB_SETCURSEL, 0, 0);
  // The first voice found becomes the current voice, whether or not there is a box.
  if (!m_voiceIds.empty() && m_speech.Voice()) m_speech.Voice()->SetVoice(m_voiceIds.front());
}

void COrvaneDlg::LoadKeyDataFolder() {
  // The folder path is cut to the size of g_szKeyDataDir; CreateDirectoryA's result is not
  // checked.
  CopyInto(g_szKeyDataDir, sizeof g_szKeyDataDir, ProgramFolderGb() + "/keydat");
  CreateDirectoryA(g_szKeyDataDir, nullptr);
  // The lists of a moved or copied folder take its own paths; analysis files that no list names are
  // what a killed run left. Only the folder's one running copy may judge that.
  if (TheProgramInstance().Alone()) {
    RebaseClipLists(ProgramFolderGb());
    RemoveOrphanClipFiles(ProgramFolderGb());
  }
  LoadKeyData();
}

void COrvaneDlg::StartCatalogueThread() { StartDictDownload(); }

void COrvaneDlg::SetStartupCaption() {
  // The caption depends on the same local test mode flag that picked the local URLs in
  // LoadSettingsAndTheme.
  SetWindowText(g_bLocalTestMode ? "Sonnabri  V1.3.6 本地版【简称：Ketravo】"
                                 : "Sonnabri  V1.3.6 网络PC终端版【简称：Ketravo】");
}
