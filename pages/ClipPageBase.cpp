/*
 * Sets up the clip page's controls and carries the preview thread's wishes to the page's own
 * thread. The preview calls the PreviewPort methods from its thread; each sends WM_PREVIEW_UI with
 * SendMessage and waits while OnPreviewUi changes the status, slider, cursor or buttons on the
 * page's thread. StartPreviewThread registers the preview's stop with the program's workers, and
 * OnMainWindowClosing waits for the preview before the view is freed. SetBusy and RunEnded keep
 * the program's busy state and the main window in step with a run.
 */
#include "pages/ClipPageBase.h"

#include "common/PrivateNotify.h"
#include "pages/ClipScanProgress.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/Notify.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/paint/SkinColor.h"

namespace {

constexpr COLORREF kWaveText = RGB(8, 8, 8);
constexpr int kWaveTextHeight = 16;
constexpr COLORREF kStatusBack = RGB(4, 54, 98);
constexpr int kStatusTextHeight = 12;
constexpr COLORREF kSliderThumb = RGB(255, 55, 55);
constexpr COLORREF kSliderSelection = RGB(64, 64, 255);
constexpr COLORREF kSliderChannel = RGB(25, 255, 255);
constexpr int kLabelGradientStyle = 21;

}  // namespace

// The view's WM_PRIVATE_NOTIFY reaches OnWaveSelection; the two WM_APP messages carry the
// preview's wishes and the scan's end.
BEGIN_MESSAGE_MAP(CClipPageBase, CPageBase)
  ON_BN_CLICKED(IDC_CLIP_ADD, OnAddClip)
  ON_WM_DROPFILES()
  ON_NOTIFY(NM_DBLCLK, IDC_CLIP_LIST, OnDblClkList)
  ON_NOTIFY(NM_RETURN, IDC_CLIP_LIST, OnReturnList)
  ON_BN_CLICKED(IDC_CLIP_STOP, OnStop)
  ON_BN_CLICKED(IDC_CLIP_DELETE, OnDeleteRecord)
  ON_BN_CLICKED(IDC_CLIP_CROP, OnCropEdit)
  ON_BN_CLICKED(IDC_CLIP_START, OnStartPosition)
  ON_BN_CLICKED(IDC_CLIP_END, OnEndPosition)
  ON_BN_CLICKED(IDC_CLIP_ZOOM_IN, OnZoomIn)
  ON_BN_CLICKED(IDC_CLIP_ZOOM_OUT, OnZoomOut)
  ON_WM_HSCROLL()
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_CLIP_SLIDER, OnSliderReleased)
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnWaveSelection)
  ON_MESSAGE(WM_PREVIEW_UI, OnPreviewUi)
  ON_MESSAGE(WM_SCAN_ENDED, OnScanEnded)
END_MESSAGE_MAP()

CClipPageBase::CClipPageBase(UINT templateId, const ClipPageTraits& traits, ClipTable& table)
    : CPageBase(templateId), m_traits(traits), m_table(table) {}

// A scan whose result the page never took (the program closed meanwhile) leaves no files behind.
CClipPageBase::~CClipPageBase() {
  // A listed clip analysed again is skipped: its files belong to the list.
  if (m_bScanning && !m_bScanListed) RemoveScannedFiles(m_scanRecord);
}

void CClipPageBase::DoDataExchange(CDataExchange* pDX) {
  CPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLIP_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_CLIP_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_CLIP_WAVE, m_lblWave);
  DDX_Control(pDX, IDC_CLIP_LIST, m_list);
  DDX_Control(pDX, IDC_CLIP_STOP, m_btnStop);
  DDX_Control(pDX, IDC_CLIP_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_CLIP_SLIDER, m_slider);
  DDX_Control(pDX, IDC_CLIP_CROP, m_btnCrop);
  DDX_Control(pDX, IDC_CLIP_START, m_btnStart);
  DDX_Control(pDX, IDC_CLIP_END, m_btnEnd);
  DDX_Control(pDX, IDC_CLIP_ZOOM_OUT, m_btnZoomOut);
  DDX_Control(pDX, IDC_CLIP_ZOOM_IN, m_btnZoomIn);
}

BOOL CClipPageBase::OnInitDialog() {
  CPageBase::OnInitDialog();
  // The columns are inserted before LoadList appends rows into them.
  StyleList();
  StyleControls();
  LoadList();
  m_slider.SetPos(0);
  m_slider.SetThumbColor(kSliderThumb);
  m_slider.SetSelectionColor(kSliderSelection);
  m_slider.SetChannelColor(kSliderChannel);
  return TRUE;
}

void CClipPageBase::StyleControls() {
  for (const ClipButtonFace& face : ButtonFaces()) {
    // Faces whose control has no permanent window object are skipped.
    auto* button = static_cast<CSkinButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, face.id)));
    if (button == nullptr) continue;
    MainButtonLook look = PageButtonLook(0, face.tip);
    // Only the two zoom buttons are transparent; a face with icon 0 keeps its look without icons.
    look.transparent = face.id == IDC_CLIP_ZOOM_IN || face.id == IDC_CLIP_ZOOM_OUT;
    ApplyMainButtonLook(*button, look);
    if (face.icon) button->AssignIcons(static_cast<int>(face.icon), static_cast<int>(face.secondIcon));
  }
  // The page opens with crop editing off and the start button checked.
  m_btnCrop.SetChecked(FALSE);
  m_btnStart.SetChecked(TRUE);
  m_btnEnd.SetChecked(FALSE);

  m_lblWave.SetFillColor(g_crInterfaceTint);
  m_lblWave.m_nGradientStyle = kLabelGradientStyle;
  m_lblWave.SetForeColor(kWaveText);
  m_lblWave.SetCharHeight(kWaveTextHeight);
  m_lblStatus.SetFillColor(kStatusBack);
  m_lblStatus.m_nGradientStyle = kLabelGradientStyle;
  m_lblStatus.SetForeColor(kPageLightText);
  m_lblStatus.SetFaceName("楷体");
  m_lblStatus.SetCharHeight(kStatusTextHeight);
}

void CClipPageBase::Notify(LPARAM detail) const {
  SendPrivateNotify(g_hMainWnd, PN_MIX_SOURCE, detail);
}

void CClipPageBase::SetStatus(const char* text) {
  m_lblStatus.SetCaption(text);
  m_lblStatus.Invalidate();
}

void CClipPageBase::StartPreviewThread(AFX_THREADPROC proc) {
  WorkerStop stop;
  // The workers' stop ends the preview through the page; if the thread cannot start, FinishRun
  // hands back the run the caller claimed, so the preview is not left running.
  stop.stop = [this] { Preview().Stop(); };
  if (!ProgramWorkers().Start(proc, this, THREAD_PRIORITY_TIME_CRITICAL, stop)) Preview().FinishRun();
}

void CClipPageBase::OnMainWindowClosing() {
  // The player reads the view's tables, so it must end before the view is freed.
  Preview().StopAndWait();
  m_pView.reset();
}

// ---- The preview's wishes, carried to the page's thread.

void CClipPageBase::SendUi(PreviewUi what, LPARAM value) {
  ::SendMessageA(m_hWnd, WM_PREVIEW_UI, static_cast<WPARAM>(what), value);
}

// SendMessage returns only once the page has handled the text, so a text built on the preview's
// stack stays alive for it.
void CClipPageBase::ShowStatus(const char* text) { SendUi(PreviewUi::kStatus, reinterpret_cast<LPARAM>(text)); }
void CClipPageBase::ShowProgress(const char* text) { SendUi(PreviewUi::kProgress, reinterpret_cast<LPARAM>(text)); }
void CClipPageBase::SetSliderRange(int maximum) { SendUi(PreviewUi::kSliderRange, maximum); }
void CClipPageBase::SetSliderPos(int position) { SendUi(PreviewUi::kSliderPos, position); }
void CClipPageBase::MoveCursor(int block) { SendUi(PreviewUi::kCursor, block); }
void CClipPageBase::ShowPlaying(bool playing) { SendUi(PreviewUi::kPlaying, playing ? 1 : 0); }
void CClipPageBase::EnableRunButtons(bool running) { SendUi(PreviewUi::kRunButtons, running ? 1 : 0); }

void CClipPageBase::SetBusy(bool busy) {
  if (busy) {
    // emplace on a job already held ends that job first, so the program counts one job per preview
    // however often busy is set.
    m_previewJob.emplace(g_bBusy);
  } else {
    m_previewJob.reset();
  }
}

void CClipPageBase::RunEnded() {
  SendPrivateNotify(g_hMainWnd, PN_RUN_ENDED, RUN_ENDED_DETAIL);
}

void CClipPageBase::ShowPlayButton(bool playing) {
  m_btnPlay.SetWindowText(playing ? "暂停" : "播放");
  m_btnPlay.AssignIcons(playing ? IDI_PAUSE : IDI_PLAY);
  m_btnPlay.Invalidate();
}

// Runs on the page's thread; value is a text pointer, a slider number, a block or a flag, by the
// kind in what.
LRESULT CClipPageBase::OnPreviewUi(WPARAM what, LPARAM value) {
  switch (static_cast<PreviewUi>(what)) {
    case PreviewUi::kStatus: SetStatus(reinterpret_cast<const char*>(value)); break;
    case PreviewUi::kProgress:
      if (!PreviewPaused()) SetStatus(reinterpret_cast<const char*>(value));
      break;
    case PreviewUi::kSliderRange: m_slider.SetRange(0, static_cast<int>(value), TRUE); break;
    case PreviewUi::kSliderPos: m_slider.SetPos(static_cast<int>(value)); break;
    case PreviewUi::kCursor:
      // A cursor wish with no view, as after the main window closed, is dropped.
      if (m_pView) m_pView->SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, value);
      break;
    case PreviewUi::kPlaying: ShowPlayButton(value != 0); break;
    case PreviewUi::kRunButtons: {
      // A value of 1 means a run is going: the six buttons are disabled, and Stop stays enabled
      // either way.
      const BOOL idle = value == 0;
      for (CWnd* button : {static_cast<CWnd*>(&m_btnPlay), static_cast<CWnd*>(&m_btnDelete),
                           static_cast<CWnd*>(&m_btnAdd), static_cast<CWnd*>(&m_btnEnd),
                           static_cast<CWnd*>(&m_btnStart), static_cast<CWnd*>(&m_btnCrop)}) {
        button->EnableWindow(idle);
      }
      m_btnStop.EnableWindow(TRUE);
      break;
    }
  }
  return 0;
}
