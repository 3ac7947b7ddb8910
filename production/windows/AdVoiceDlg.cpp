/*
 * Hosts the selection and editing tabs of the voice dialog and routes their private notifications.
 * A loaded template switches to the editing tab, and a refused one puts the reason on the
 * selection page. A made voice has its path copied into the shared buffer and is announced to the
 * main window before the dialog ends. Each way out goes through EndVoiceDialog, which stops the
 * selection page's workers, waits for the composition's jobs and empties it before EndDialog.
 * OnInitDialog clears the produced path and text, so only a run that hands a voice on leaves a
 * path there.
 */
#include "production/windows/AdVoiceDlg.h"

#include <cstdio>
#include <mutex>

#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "program/FrameAttach.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "skin/paint/SkinColor.h"
#include "webdata/CatalogueRecords.h"

BEGIN_MESSAGE_MAP(CAdVoiceDlg, CSkinDialog)
  ON_NOTIFY(NM_CLICK, IDC_VOICE_TABS, OnTabClick)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

constexpr int kTabImageSize = 32;
constexpr int kTabSelectedDarken = 27;

// The template file of a catalogue record, when it opens.
bool TemplateOpens(int index) {
  // The path is built under the catalogue lock and the file is opened only after the lock is
  // released. A missing catalogue, an index out of range or a name that is not a plain file name
  // gives false.
  std::string path;
  {
    std::lock_guard<std::mutex> lock(CatalogueMutex());
    if (g_pAdCatalogue == nullptr || index < 0 || index >= g_nAdCatalogueCount) return false;
    const AdCatalogueRecord& r = g_pAdCatalogue[index];
    if (!IsPlainFileName(r.name)) return false;
    path = KeyDataPath(r.name);
  }
  FILE* f = PlatformFopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace

CAdVoiceDlg::CAdVoiceDlg(CWnd* parent) : CSkinDialog(IDD, parent) {}

CAdVoiceDlg::~CAdVoiceDlg() = default;

void CAdVoiceDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VOICE_TABS, m_tabs);
}

BOOL CAdVoiceDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(FALSE);
  LoadBackground(IDB_PAGE_BACK);
  // Two 32-pixel images are added; the list starts with room for six and grows by six.
  m_imageList.Create(kTabImageSize, kTabImageSize, ILC_COLOR32 | ILC_MASK, 6, 6);
  m_imageList.Add(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDI_TAB_MUSIC) : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TAB_MUSIC)));
  m_imageList.Add(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TAB_ADS)));
  StyleTabs();
  // Called before AppendPage creates the editing page's window.
  m_editPage.CreateComposition();
  m_tabs.AppendPage("广告人声选择 ", &m_selectPage, IDD_AD_SELECT_PAGE, 0, nullptr, nullptr);
  m_tabs.AppendPage("广告人声编辑 ", &m_editPage, IDD_AD_EDIT_PAGE, 1, nullptr, nullptr);
  // Both pages send their requests (load a template, end the dialog, hand on a voice) to this
  // dialog's OnPrivateNotify.
  m_selectPage.SetOwnerWindow(m_hWnd);
  m_editPage.SetOwnerWindow(m_hWnd);
  m_bAttachFrame = TRUE;
  AttachFrameSkin();
  // Cleared so that a path or text left from an earlier run cannot be taken as this run's voice.
  g_szProducedAdPath[0] = '\0';
  g_szProducedAdText[0] = '\0';
  // Starts the selection page: it fills its filter boxes and, when the default artist's catalogue
  // still needs fetching, starts the catalogue thread.
  SendPrivateNotify(m_selectPage.m_hWnd, PN_SELECT_PAGE_START, 1);
  return TRUE;
}

void CAdVoiceDlg::StyleTabs() {
  m_tabs.SetImageList(&m_imageList);
  m_tabs.LoadBackgroundBitmap(IDB_PAGE_BACK);
  m_tabs.m_nTextEffect = 1;
  m_tabs.m_nGradientStyle = 20;
  m_tabs.m_crText = 0;
  m_tabs.m_crSelected = ColorDarken(g_crThemeText, kTabSelectedDarken);
  m_tabs.m_crNormal = g_crThemeFace;
}

BOOL CAdVoiceDlg::AttachFrameSkin() {
  AttachSkinFrameOnce(m_frame, *this, m_bAttachFrame, true);
  return TRUE;
}

void CAdVoiceDlg::LoadAdVoiceTemplate(int index) {
  using Result = AdVoiceComposition::LoadResult;
  AdVoiceComposition& composition = m_editPage.Composition();
  switch (composition.LoadAdVoiceTemplate(index)) {
    case Result::kLoaded: m_tabs.ShowPage(1); break;
    // The editing page is not shown: the page the user chose on says why.
    case Result::kNotATemplate:
    case Result::kNoBlocks:
    case Result::kDamaged: m_selectPage.ShowStatus(composition.RefusalText().c_str()); break;
    // Busy or no template: nothing is shown and the current tab stays.
    case Result::kBusy:
    case Result::kNoTemplate: break;
  }
}

LRESULT CAdVoiceDlg::OnPrivateNotify(WPARAM code, LPARAM detail) {
  // Detail 1 of the voice-dialog code comes from the editing page's give-up button; it ends the
  // dialog without a result, as frame command 1 does.
  if ((code == PN_FRAME_COMMAND && detail == 1) || (code == PN_VOICE_DIALOG && detail == 1)) {
    CloseWithoutResult();
  } else if (code == PN_VOICE_DIALOG && detail == 2) {
    // Detail 2 comes from the editing page once a generation has completed; the path it generated
    // into is copied into the shared buffer.
    CopyText(g_szProducedAdPath, sizeof g_szProducedAdPath, m_editPage.OutputPath(), std::strlen(m_editPage.OutputPath()));
    // The main window takes the voice into its list before the dialog ends.
    SendPrivateNotify(g_hMainWnd, PN_ADD_PRODUCED_AD, 301);
    EndVoiceDialog();
  } else if (code == PN_LOAD_TEMPLATE && TemplateOpens(static_cast<int>(detail))) {
    LoadAdVoiceTemplate(static_cast<int>(detail));
  }
  return 0;
}

void CAdVoiceDlg::CloseWithoutResult() {
  // An empty produced path means no voice is handed on from this run.
  g_szProducedAdPath[0] = '\0';
  EndVoiceDialog();
}

void CAdVoiceDlg::EndVoiceDialog() {
  // Workers stop first, so no download or catalogue result arrives later. The composition's jobs
  // are then stopped and waited for before it is emptied, and only after that does the dialog end.
  m_selectPage.StopWorkers();
  m_editPage.StopAndWaitForJobs();
  m_editPage.ResetComposition();
  EndDialog(IDOK);
}

// Enter and Escape end nothing: the dialog ends by its close box, 放弃 or a made voice. A close
// asked of the window (Alt+F4, the window manager's close) is its close box.
void CAdVoiceDlg::OnOK() {}

void CAdVoiceDlg::OnCancel() {}

// A window close ends like 放弃: no result.
void CAdVoiceDlg::OnClose() { CloseWithoutResult(); }

void CAdVoiceDlg::OnTabClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // A click changes the tab control's selection; its current page follows only ShowPage.
  if (m_tabs.GetCurSel() != 1) return;
  // When the editing tab is clicked while the selection page shows an advertisement text of two
  // characters or more and the editor is still nearly empty, the selected record is fetched or
  // loaded as the edit button would do.
  if (m_selectPage.TextBox().GetTextLength() >= 2 && m_editPage.TextEditor().GetTextLength() < 2)
    m_selectPage.FetchSelectedVoice();
}
