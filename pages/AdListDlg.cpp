/*
 * Sets up the produced-advertisement page: it styles the buttons, labels, slider and list, then
 * fills the list from the produced-advertisement file into the global text-clip table. The message
 * map routes every button, the list's click and Enter, and the playback thread's UI messages to
 * the page's handlers. Make, voice adjustment and refresh go through the AdListServices passed in,
 * so tests can replace what they start. The zoom buttons rescale the shown view, and any running
 * playback is stopped and waited for when the main window closes or the page is destroyed.
 */
#include "pages/AdListDlg.h"

#include <algorithm>

#include "clips/ClipListFile.h"
#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "online/AnnouncementFetch.h"
#include "online/DictDownloadThread.h"
#include "pages/ClipListSave.h"
#include "production/waveview/mydrawview.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

// Ties a page control to its icon and tooltip; StyleButtons applies each entry.
struct ButtonFace {
  int id;
  UINT icon;
  const char* tip;
};

// A control whose id is not a CSkinButton fails the dynamic_cast and is left unstyled.
const ButtonFace kButtonFaces[] = {
    {IDC_ADL_MAKE, IDI_MAKE_AD, "广告制作"},
    {IDC_ADL_PLAY, IDI_PLAY, "播放或暂停制作的广告"},
    {IDC_ADL_STOP, IDI_STOP, "停止播放制作的广告"},
    {IDC_ADL_DELETE, IDI_DELETE, "删除广告制作列表中记录"},
    {IDC_ADL_VOICE_ADJUST, IDI_VOICE_ADJUST, "用音效器调整输出的声音"},
    {IDC_ADL_REFRESH, IDI_REFRESH, "重新下载广告制作字典和目录"},
    {IDC_ADL_ZOOM_OUT, IDI_ZOOM_OUT, "减少波形显示精度"},
    {IDC_ADL_ZOOM_IN, IDI_ZOOM_IN, "增加波形显示精度"},
};

// The list's background, text background and text colours.
constexpr COLORREF kListBack = RGB(30, 96, 246);
constexpr COLORREF kListTextBack = RGB(92, 32, 20);
constexpr COLORREF kListText = RGB(255, 255, 0);

// Zoom is blocks per pixel: out doubles it up to 16, while the track still fills half the view.
constexpr int kZoomMinBlocks = 10;
// Doubling is refused once it would reach 17: at zoom 8 the step to 16 passes, and at 16 the step
// to 32 is refused.
constexpr float kZoomOutLimit = 17.0f;
// Halving is refused when the result would fall below 0.1: from 0.4 the step to 0.2 passes, but
// from 0.15 the step to 0.075 is refused.
constexpr float kZoomInLimit = 0.1f;

// Make does nothing until the artist, key-type and phrase-type dictionaries each hold at least one
// entry.
bool DictionariesFilled() {
  return g_nArtistDictCount > 0 && g_nKeyTypeDictCount > 0 && g_nPhraseTypeDictCount > 0;
}

SYSTEMTIME LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

}  // namespace

// The voice dialog is requested with SendMessage, so the call returns only after the main window
// has handled it.
AdListServices DefaultAdListServices() {
  AdListServices s;
  // The main window owns the production windows; the page only asks for the dialog.
  s.runVoiceDialog = [] { ::SendMessage(g_hMainWnd, WM_PRIVATE_NOTIFY, PN_OPEN_AD_VOICE, 0); };
  s.synchronising = DictDownloadRunning;
  s.startSynchronisation = [] { StartDictDownload(); };
  s.clock = LocalNow;
  return s;
}

BEGIN_MESSAGE_MAP(CAdListDlg, CPageBase)
  ON_BN_CLICKED(IDC_ADL_MAKE, OnMake)
  ON_BN_CLICKED(IDC_ADL_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_ADL_STOP, OnStop)
  ON_BN_CLICKED(IDC_ADL_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_ADL_VOICE_ADJUST, OnVoiceAdjust)
  ON_BN_CLICKED(IDC_ADL_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_ADL_ZOOM_OUT, OnZoomOut)
  ON_BN_CLICKED(IDC_ADL_ZOOM_IN, OnZoomIn)
  ON_NOTIFY(NM_CLICK, IDC_ADL_LIST, OnListClick)
  ON_NOTIFY(NM_RETURN, IDC_ADL_LIST, OnListReturn)
  ON_MESSAGE(WM_AD_PLAYBACK_UI, OnPlaybackUi)
END_MESSAGE_MAP()

CAdListDlg::CAdListDlg(AdListServices services) : CPageBase(IDD_AD_LIST_PAGE), m_services(std::move(services)) {}

// The playback thread reads this page's track and calls back through its port, so the page must
// outlive the run.
CAdListDlg::~CAdListDlg() {
  m_playback.StopAndWait();
}

// Binds the skinned members to their dialog controls; the styling in OnInitDialog relies on this
// binding.
void CAdListDlg::DoDataExchange(CDataExchange* pDX) {
  CPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADL_MAKE, m_btnMake);
  DDX_Control(pDX, IDC_ADL_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_ADL_STOP, m_btnStop);
  DDX_Control(pDX, IDC_ADL_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_ADL_VOICE_ADJUST, m_btnVoiceAdjust);
  DDX_Control(pDX, IDC_ADL_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_ADL_ZOOM_OUT, m_btnZoomOut);
  DDX_Control(pDX, IDC_ADL_ZOOM_IN, m_btnZoomIn);
  DDX_Control(pDX, IDC_ADL_WAVE_PLACE, m_lblWavePlace);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_ADL_LIST, m_list);
  DDX_Control(pDX, IDC_ADL_SLIDER, m_slider);
}

// The base class initialisation runs the data exchange first, and the columns must exist before
// LoadRecords appends rows.
BOOL CAdListDlg::OnInitDialog() {
  CPageBase::OnInitDialog();
  StyleList();
  StyleButtons();
  StyleLabelsAndSlider();
  LoadRecords();
  return TRUE;
}

void CAdListDlg::StyleButtons() {
  for (const ButtonFace& face : kButtonFaces) {
    if (auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(face.id))) {
      ApplyMainButtonLook(*button, PageButtonLook(face.icon, face.tip));
    }
  }
}

void CAdListDlg::StyleLabelsAndSlider() {
  m_lblWavePlace.SetFillColor(g_crInterfaceTint);
  m_lblWavePlace.SetGradientFill(TRUE, RGB(0, 0, 0));
  m_lblWavePlace.SetForeColor(RGB(8, 8, 8));
  m_lblWavePlace.SetCharHeight(16);
  m_lblStatus.SetFillColor(RGB(4, 54, 98));
  m_lblStatus.SetGradientFill(TRUE, RGB(0, 0, 0));
  m_lblStatus.SetForeColor(kPageLightText);
  m_lblStatus.SetFaceName("楷体");
  m_lblStatus.SetCharHeight(12);
  m_slider.SetPos(0);
  m_slider.SetThumbColor(RGB(255, 55, 55));
  m_slider.SetSelectionColor(RGB(64, 64, 255));
  m_slider.SetChannelColor(RGB(25, 255, 255));
}

// The report style is needed for columns. ChooseSelectedRow checks only the chosen row, and
// OnDelete removes the last checked one.
void CAdListDlg::StyleList() {
  m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
  for (int i = 0; i < kAdColumnCount; ++i) {
    m_list.InsertColumnEx(i, kAdColumns[i].heading, LVCFMT_LEFT, kAdColumns[i].width, i);
  }
  m_list.SetExStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.ShowGridLines(TRUE);
  m_list.SetCheckMode(CSkinListCtrl::kOneChecked);
  m_list.EnableEditing(FALSE);
  m_list.SetBkColor(kListBack);
  m_list.SetTextBkColor(kListTextBack);
  m_list.SetTextColor(kListText);
  m_list.m_crRowBase = g_crInterfaceTint;
  m_list.CreateScrollBars();
}

// Only records whose kind IsListedAdKind accepts are loaded, up to kClipTableSize. The rows are
// appended without coding details, and afterwards no view or record is shown.
void CAdListDlg::LoadRecords() {
  g_nTextClips = LoadClipList(ClipListPath(kProducedListFile).c_str(), g_aTextClips, kClipTableSize,
                              [](TextClipRecord& r) { return IsListedAdKind(r.clip.kind); });
  for (int i = 0; i < g_nTextClips; ++i) AppendRow(i, nullptr);
  ColourColumns();
  m_pView.reset();
  m_nViewRecord = -1;
}

// Rewrites the whole table, g_nTextClips records, into the same file that LoadRecords reads.
bool CAdListDlg::SaveRecords() {
  return SavePageClipList(ClipListPath(kProducedListFile).c_str(), g_aTextClips, g_nTextClips);
}

int CAdListDlg::ProducedAdCount() const {
  return g_nTextClips;
}

void CAdListDlg::OnMainWindowClosing() {
  m_playback.StopAndWait();
}

void CAdListDlg::OnMake() {
  // A running job, or any empty dictionary, turns Make into a no-op.
  if (g_bBusy || !DictionariesFilled()) return;
  if (m_services.runVoiceDialog) m_services.runVoiceDialog();
}

void CAdListDlg::OnVoiceAdjust() {
  g_bVoiceAdjustShown = g_bVoiceAdjustShown ? 0 : 1;
  // The flag is flipped even when the library's display functions are not bound.
  if (!g_Brevix.get_dispstatus || !g_Brevix.setdisp) return;
  // The window may have been shown or hidden from elsewhere: a hidden one is always shown.
  if (g_Brevix.get_dispstatus() != 1) {
    g_bVoiceAdjustShown = 1;
    g_Brevix.setdisp(1);
  } else {
    // When the window is already shown, the toggled flag decides: a flag that went from 1 to 0
    // hides it.
    g_Brevix.setdisp(g_bVoiceAdjustShown);
  }
}

void CAdListDlg::OnRefresh() {
  // One synchronisation at a time: a second would rewrite the same tables and files.
  if (m_services.synchronising && m_services.synchronising()) return;
  // Either service may be empty, in which case Refresh does nothing.
  if (m_services.startSynchronisation) m_services.startSynchronisation();
}

// Example with count 4000 and clientWidth 800: zoom 2 gives 4000/2/2=1000, which is more than 400,
// so zoom becomes 4; then 500 is more than 400, so zoom becomes 8; then 250 is at most 400, so the
// doubling is refused.
void CAdListDlg::OnZoomOut() {
  mydrawview* v = m_pView.get();
  if (v == nullptr || v->count <= kZoomMinBlocks) return;
  if (v->zoom * 2 >= kZoomOutLimit || static_cast<int>(v->count / v->zoom / 2) <= v->clientWidth / 2) return;
  v->zoom *= 2;
  // Recomputes the scroll extent from count divided by the new zoom.
  RescaleView();
}

void CAdListDlg::OnZoomIn() {
  mydrawview* v = m_pView.get();
  if (v == nullptr || v->count <= kZoomMinBlocks || v->zoom / 2 < kZoomInLimit) return;
  v->zoom /= 2;
  RescaleView();
}
