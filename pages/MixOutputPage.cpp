/*
 * Runs the mix page: it binds the skinned controls, keeps the view's zoom, and starts playback or
 * MP3 encoding of the session's mix on a worker thread through StartRun. The page itself is the
 * MixRunPort the worker receives, so the worker reads the shared m_flags, a copy of the track
 * taken under m_runTrackLock at start, and the output path. Every change the worker asks of the
 * controls goes through OnPageThread, which runs it on the window's thread and waits. OnStop and
 * the pause toggle only change m_flags, and the worker sees them there.
 */
#include "pages/MixOutputPage.h"

#include <cstring>

#include "common/PrivateNotify.h"
#include "mixsession/MixSession.h"
#include "pages/EncodeMp3Thread.h"
#include "pages/MixPlaybackThread.h"
#include "pages/MixTrackView.h"
#include "pages/ShortMusicText.h"
#include "production/waveview/mydrawview.h"
#include "program/ForcedUpgrade.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr const char* kPlayText = "播放";
constexpr const char* kPauseText = "暂停";

// Zoom is blocks per pixel: "+" halves it down to 0.1, "-" doubles it below 17.
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 17.0f;
// Views of ten blocks or fewer are not zoomed in either direction.
constexpr int kZoomMinBlocks = 10;
// A change of the page's controls that the running thread hands to the page's thread.
constexpr UINT kRunUiMessage = WM_APP + 0x127;

}  // namespace

// Each parameter slider and edit box has its own entry; the handlers tell them apart by id.
#define ON_PARAM_SLIDER(id) ON_NOTIFY(NM_RELEASEDCAPTURE, id, OnParamReleased)
// The hand-built EN_CHANGE entry passes the box's own id to OnParamEdited, which maps it back to
// its parameter.
#define ON_PARAM_EDIT(id) \
  {WM_COMMAND, EN_CHANGE, id, id, nullptr, AFX_THUNK(self->OnParamEdited(id); return 0;)},

BEGIN_MESSAGE_MAP(CMixOutputPage, CPageBase)
  ON_WM_SHOWWINDOW()
  ON_WM_HSCROLL()
  ON_PARAM_SLIDER(IDC_MIX_MUSIC_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_VOICE_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_RATIO_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_START_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_INTERVAL_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_LEFT_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_RIGHT_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_TAIL_SLIDER)
  ON_PARAM_SLIDER(IDC_MIX_REPEATS_SLIDER)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_MIX_POSITION, OnPositionReleased)
  ON_PARAM_EDIT(IDC_MIX_MUSIC_EDIT)
  ON_PARAM_EDIT(IDC_MIX_VOICE_EDIT)
  ON_PARAM_EDIT(IDC_MIX_RATIO_EDIT)
  ON_PARAM_EDIT(IDC_MIX_START_EDIT)
  ON_PARAM_EDIT(IDC_MIX_INTERVAL_EDIT)
  ON_PARAM_EDIT(IDC_MIX_LEFT_EDIT)
  ON_PARAM_EDIT(IDC_MIX_RIGHT_EDIT)
  ON_PARAM_EDIT(IDC_MIX_TAIL_EDIT)
  ON_PARAM_EDIT(IDC_MIX_REPEATS_EDIT)
  ON_BN_CLICKED(IDC_MIX_EFFECTS, OnOutputEffects)
  ON_BN_CLICKED(IDC_MIX_PLAY, OnPlayPause)
  ON_BN_CLICKED(IDC_MIX_STOP, OnStop)
  ON_BN_CLICKED(IDC_MIX_ENCODE, OnMix)
  ON_BN_CLICKED(IDC_MIX_SYNC, OnSyncChannels)
  ON_BN_CLICKED(IDC_MIX_ZOOM_IN, OnZoomIn)
  ON_BN_CLICKED(IDC_MIX_ZOOM_OUT, OnZoomOut)
  ON_MESSAGE(kRunUiMessage, OnRunUi)
END_MESSAGE_MAP()

CMixOutputPage::CMixOutputPage() : CPageBase(IDD) {}

CMixOutputPage::~CMixOutputPage() {
  // A run still going would read the view: the main window's close path has stopped it.
  delete m_pView;
}

void CMixOutputPage::DoDataExchange(CDataExchange* pDX) {
  CPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MIX_FRAME, m_lblFrame);
  DDX_Control(pDX, IDC_PAGE_STATUS, m_lblStatus);
  DDX_Control(pDX, IDC_MIX_POSITION, m_sldPosition);
  DDX_Control(pDX, IDC_MIX_EFFECTS, m_btnEffects);
  DDX_Control(pDX, IDC_MIX_PLAY, m_btnPlay);
  DDX_Control(pDX, IDC_MIX_STOP, m_btnStop);
  DDX_Control(pDX, IDC_MIX_ENCODE, m_btnMix);
  DDX_Control(pDX, IDC_MIX_ZOOM_IN, m_btnZoomIn);
  DDX_Control(pDX, IDC_MIX_ZOOM_OUT, m_btnZoomOut);
  DDX_Control(pDX, IDC_MIX_SYNC, m_chkSync);
  // The slider, label and edit arrays are indexed by the parameter's value, not by the order of
  // MixParamControls.
  for (const MixParamControl& c : MixParamControls()) {
    const auto i = static_cast<std::size_t>(c.param);
    DDX_Control(pDX, static_cast<int>(c.slider), m_sldParams[i]);
    DDX_Control(pDX, static_cast<int>(c.label), m_lblValues[i]);
    DDX_Text(pDX, static_cast<int>(c.edit), m_nEditValues[i]);
  }
  ExchangeCaptions(pDX);
}

BOOL CMixOutputPage::OnInitDialog() {
  CPageBase::OnInitDialog();
  CreateView();
  StyleLabels();
  StyleSliders();
  StyleButtons();
  // No run, pause, drag or seek is pending when the page is first set up.
  m_flags.running = 0;
  m_flags.paused = 0;
  m_flags.dragging = 0;
  m_flags.seekRequest = 0;
  m_bSyncChannels = 0;
  m_session->Parameters().LoadSettings();
  // The sliders too show the values loaded: a run takes what they show.
  for (const MixParamControl& c : MixParamControls()) TakeParameter(c.param, Parameters().Value(c.param));
  RefreshEditBoxes();
  m_lblStatus.SetCaption("广告音乐合成状态");
  // The output-effects library starts with the same output rate and channel count the view is set
  // to.
  if (g_Telqua.init) g_Telqua.init(g_nOutputRate, g_nOutputChannels, 0);
  // From here on, change notices from the edit boxes count as the user's edits.
  m_bRefreshingEdits = false;
  return TRUE;
}

void CMixOutputPage::OnShowWindow(BOOL show, UINT status) {
  CPageBase::OnShowWindow(show, status);
  // On both show and hide, every slider, label and edit value is rebuilt from the session's
  // parameters.
  for (const MixParamControl& c : MixParamControls()) {
    const int value = Parameters().Value(c.param);
    SliderOf(c.param).SetPos(value + c.sliderOffset);
    ShowParameter(c, value);
  }
  RefreshEditBoxes();
  // Only a view holding more than one block is repainted.
  if (m_pView && m_pView->count > 1) m_pView->Invalidate();
  // Only a shown page takes the focus: a page being hidden must not take it from the next one.
  if (show) m_btnPlay.SetFocus();
}

const MixParameters& CMixOutputPage::Parameters() const { return m_session->Parameters(); }

void CMixOutputPage::ShowMix() {
  if (!m_pView) return;
  ShowMixTrack(*m_pView, m_session->Mix());
  if (m_pView->GetSafeHwnd()) m_pView->Invalidate();
}

void CMixOutputPage::SetOutputPath(const char* path) {
  // A null path becomes empty, and a longer path is cut to 511 characters so the buffer always
  // ends in a terminator.
  std::strncpy(m_szOutputPath, path ? path : "", sizeof m_szOutputPath - 1);
  m_szOutputPath[sizeof m_szOutputPath - 1] = '\0';
}

CString CMixOutputPage::OutputPath() const { return m_szOutputPath; }

void CMixOutputPage::OnMainWindowClosing() {
  OnStop();
  m_flags.paused = 0;
}

// ---- Buttons

bool CMixOutputPage::HasMix() const {
  const TrackSnapshot& mix = m_session->Mix().track;
  // A mix counts only when it is at least one second long and holds at least one block.
  return mix.seconds >= 1 && mix.count >= 1;
}

void CMixOutputPage::OnPlayPause() {
  // While another task holds g_bBusy, the buttons do nothing unless this page's own run is the
  // busy one, so pause still works during a run.
  if (!HasMix() || (g_bBusy && !m_flags.running)) return;
  NotifyMain(PN_MIX_RUN, MIX_RUN_HIDE_VOICE_WINDOW);
  if (!m_flags.running) {
    if (!TakeShownValues() || !HasMix()) return;
    ScrollViewHome();
    if (StartRun(&CMixOutputPage::MixPlaybackThread)) m_btnPlay.SetWindowText(kPauseText);
    return;
  }
  // Each press flips the pause flag that the running thread reads.
  m_flags.paused = m_flags.paused ? 0 : 1;
  if (m_flags.paused) {
    ShowStatus("暂停播放MP3广告合成音乐");
    m_btnPlay.SetWindowText(kPlayText);
  } else {
    m_btnPlay.SetWindowText(kPauseText);
  }
}

// Only clears the flags; nothing here waits for the running thread to end.
void CMixOutputPage::OnStop() {
  m_flags.running = 0;
  m_player.m_bPlaying = 0;
}

void CMixOutputPage::OnMix() {
  if (!HasMix() || (g_bBusy && !m_flags.running)) return;
  NotifyMain(PN_MIX_RUN, MIX_RUN_HIDE_VOICE_WINDOW);
  // While a run is going, the button only hides the voice window.
  if (m_flags.running) return;
  if (!TakeShownValues() || !HasMix()) return;
  // A mix of the music alone where a voice was chosen is no advertisement: nothing is encoded.
  if (m_session->VoiceFit().Missing()) {
    TellVoiceDoesNotFit();
    return;
  }
  ScrollViewHome();
  // SendMessage returns only after the main window has handled the request, so a path it sets
  // through SetOutputPath is in place before the run starts, and the path stays empty when none is
  // set.
  m_szOutputPath[0] = '\0';
  NotifyMain(PN_MIX_RESULT, MIX_RESULT_NAME_OUTPUT);
  StartRun(&CMixOutputPage::EncodeMp3Thread);
}

void CMixOutputPage::TellVoiceDoesNotFit() {
  const std::string text = ShortMusicText(m_session->VoiceFit(), m_session->BuiltMusicLength());
  MessageBoxA(m_hWnd, text.c_str(), "背景音乐太短", MB_OK);
}

// The run is claimed before its thread starts, so a second press cannot start another; a thread
// that finds nothing to do gives the claim back. The run reads the session's mix as it is now.
bool CMixOutputPage::StartRun(AFX_THREADPROC proc) {
  m_flags.running = 1;
  {
    std::lock_guard<std::mutex> hold(m_runTrackLock);
    // The copy is taken under the lock that Track also holds, so the worker never reads a
    // half-written snapshot.
    m_runTrack = m_session->Mix().track;
  }
  // The worker registry's stop for this run clears the same flags a Stop press does.
  const WorkerStop stop{[this] { OnStop(); }, {}};
  if (ProgramWorkers().Start(proc, this, THREAD_PRIORITY_TIME_CRITICAL, stop)) return true;
  m_flags.running = 0;
  return false;
}

UINT CMixOutputPage::MixPlaybackThread(LPVOID page) {
  // The page is passed as LPVOID and turned back into its private MixRunPort base, which only the
  // class's own members may reach.
  MixRunPort& port = *static_cast<CMixOutputPage*>(page);
  return static_cast<UINT>(::MixPlaybackThread::Run(port));
}

UINT CMixOutputPage::EncodeMp3Thread(LPVOID page) {
  MixRunPort& port = *static_cast<CMixOutputPage*>(page);
  return static_cast<UINT>(::EncodeMp3Thread::Run(port, g_Quorbel));
}

void CMixOutputPage::OnOutputEffects() {
  g_bOutputEffectsOn = g_bOutputEffectsOn ? 0 : 1;
  // The window counts as shown when the low byte of the display status is nonzero; without the
  // status call it counts as hidden.
  const bool windowShown = g_Telqua.get_dispstatus && (g_Telqua.get_dispstatus() & 0xFF) != 0;
  if (!windowShown) {
    // A press always brings a hidden window up, with the effects on.
    g_bOutputEffectsOn = 1;
    if (g_Telqua.setdisp) g_Telqua.setdisp(1);
  } else if (g_Telqua.setdisp) {
    // With the window shown, the toggled state goes to setdisp, so a press that turns the effects
    // off also hides the window.
    g_Telqua.setdisp(static_cast<char>(g_bOutputEffectsOn.load()));
  }
  Invalidate();
}

void CMixOutputPage::OnSyncChannels() { m_bSyncChannels = m_chkSync.IsChecked() ? 1 : 0; }

void CMixOutputPage::ScrollViewHome() {
  if (m_pView) m_pView->ScrollToPosition(CPoint(0, 0));
}

void CMixOutputPage::OnZoomIn() {
  // Halving stops at the floor: from 0.125, half would be 0.0625, below 0.1, so the press is
  // refused.
  if (!m_pView || m_pView->count <= kZoomMinBlocks || m_pView->zoom / 2 < kMinZoom) return;
  ApplyZoom(m_pView->zoom / 2);
}

void CMixOutputPage::OnZoomOut() {
  // Doubling stays below 17: 8 becomes 16, but from 16 the press is refused because 32 is not
  // below 17.
  if (!m_pView || m_pView->count <= kZoomMinBlocks || m_pView->zoom * 2 >= kMaxZoom) return;
  // Also refused when the zoomed-out waveform would be no wider than half the view; 2000 blocks at
  // zoom 2 in an 800-pixel view give 2000/2/2 = 500 > 400, so the zoom goes ahead.
  if (static_cast<int>(m_pView->count / m_pView->zoom / 2) <= m_pView->clientWidth / 2) return;
  ApplyZoom(m_pView->zoom * 2);
}

void CMixOutputPage::ApplyZoom(float zoom) {
  m_pView->zoom = zoom;
  // The scroll width is the waveform's pixel width plus 20; 2000 blocks at zoom 4 give 520.
  m_pView->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(m_pView->count / zoom) + 20, 80));
  m_pView->Invalidate();
}

// ---- What the running thread calls

// The run's thread asks for the snapshot the page took on its own thread when the run started.
bool CMixOutputPage::Track(TrackSnapshot* track) {
  std::lock_guard<std::mutex> hold(m_runTrackLock);
  // False until a run has been started once, since the snapshot is only filled by StartRun.
  if (!m_runTrack) return false;
  *track = *m_runTrack;
  return true;
}

std::string CMixOutputPage::EncodeTarget() { return m_szOutputPath; }

bool CMixOutputPage::EncodingAllowed() { return CheckForcedUpgrade(); }

void CMixOutputPage::OnPageThread(const std::function<void()>& change) {
  // The change runs directly when there is no window yet or the caller is already on the window's
  // thread. Otherwise SendMessage blocks until the page thread has run it, which keeps the
  // caller's function object alive throughout.
  if (m_hWnd == nullptr || ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
    change();
    return;
  }
  ::SendMessageA(m_hWnd, kRunUiMessage, 0, reinterpret_cast<LPARAM>(&change));
}

LRESULT CMixOutputPage::OnRunUi(WPARAM, LPARAM change) {
  (*reinterpret_cast<const std::function<void()>*>(change))();
  return 0;
}

void CMixOutputPage::ShowStatus(const char* text) {
  // The text pointer is captured as it stands, and it stays valid because the caller waits for the
  // change to run.
  OnPageThread([this, text] {
    m_lblStatus.SetCaption(text);
    m_lblStatus.Invalidate();
  });
}

void CMixOutputPage::ShowProgress(const char* text) {
  // A block under way when the pause was clicked reports after it: the pause's text stays.
  OnPageThread([this, text] {
    // The nested ShowStatus runs at once because this lambda is already on the page thread.
    if (!m_flags.paused) ShowStatus(text);
  });
}

void CMixOutputPage::SetPositionRange(int maximum) {
  OnPageThread([this, maximum] { m_sldPosition.SetRange(0, maximum, TRUE); });
}

void CMixOutputPage::SetPosition(int position) {
  OnPageThread([this, position] { m_sldPosition.SetPos(position); });
}

void CMixOutputPage::EnableRunControls(bool enable, bool playButtonToo) {
  OnPageThread([this, enable, playButtonToo] {
    for (const MixParamControl& c : MixParamControls()) {
      // Each parameter's slider and edit box are enabled or disabled together.
      for (UINT id : {c.slider, c.edit}) ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(id)), enable);
    }
    m_btnMix.EnableWindow(enable);
    if (playButtonToo) m_btnPlay.EnableWindow(enable);
  });
}

void CMixOutputPage::ShowPlayCaption(bool playing) {
  OnPageThread([this, playing] { m_btnPlay.SetWindowText(playing ? kPauseText : kPlayText); });
}

void CMixOutputPage::MoveCursor(int block) {
  if (m_pView) ::SendMessageA(m_pView->m_hWnd, WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, block);
}

void CMixOutputPage::NotifyMain(WPARAM code, LPARAM detail) {
  // With no main window, the notice is dropped.
  if (g_hMainWnd) ::SendMessageA(g_hMainWnd, WM_PRIVATE_NOTIFY, code, detail);
}
