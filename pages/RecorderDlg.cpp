/*
 * Builds the recording dialog's window: it routes buttons, timer, sliders and notices to their
 * handlers, styles every control and lists the sound card's input lines in the combo box.
 * OnInitDialog creates the font and sets the cut values before StyleControls, which reads both. It
 * ends the dialog at once when no input line exists; otherwise it keeps the level bars' client
 * rectangles and starts the clock timer. The destructor takes down a recording, the scope thread
 * and the playback thread before the members they use are destroyed.
 */
#include "pages/RecorderDlg.h"

#include <cstdio>

#include "audio/MixerInputControl.h"
#include "audio/RecordSession.h"
#include "common/PrivateNotify.h"
#include "pagebase/PageBase.h"
#include "program/Globals.h"

namespace {

constexpr char kTitle[] = "Ardento";
constexpr COLORREF kCaptionText = 0x000000;
constexpr COLORREF kValueText = 0x020202;
constexpr COLORREF kCutValueText = 0x080808;

// Every value label gets the same face, height and gradient; only its fill and text colours
// differ.
void StyleValueLabel(CSkinLabel& label, COLORREF fill, COLORREF text) {
  label.SetFillColor(fill).SetForeColor(text).SetFaceName("楷体").SetCharHeight(12).SetGradientFill(TRUE, 0x000000);
}

void StyleSlider(CSkinSlider& slider, int low, int high, int position, COLORREF thumb, COLORREF selection,
                 COLORREF channel) {
  // The range comes before the position, so the position is placed within the new range.
  slider.SetRange(low, high, TRUE);
  slider.SetTicFreq(10);
  slider.SetPos(position);
  slider.SetThumbColor(thumb);
  slider.SetSelectionColor(selection);
  slider.SetChannelColor(channel);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecorderDlg, CSkinDialog)
  ON_BN_CLICKED(IDC_REC_RECORD, OnRecord)
  ON_BN_CLICKED(IDC_REC_PAUSE, OnPause)
  ON_BN_CLICKED(IDC_REC_STOP, OnStop)
  ON_BN_CLICKED(IDC_REC_LISTEN, OnListen)
  ON_BN_CLICKED(IDC_REC_SAVE, OnSave)
  ON_BN_CLICKED(IDC_REC_RETURN, OnReturn)
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_PRIVATE_NOTIFY, OnPrivateNotify)
  ON_MESSAGE(WM_RECORDER_PLAYED, OnPlayed)
END_MESSAGE_MAP()

CRecorderDlg::CRecorderDlg(CWnd* parent) : CSkinDialog(IDD, parent) {}

// The scope thread loops while the session's recording flag is set, so the session is stopped
// before m_scope is joined; without that the join would wait as long as the flag stays set.
CRecorderDlg::~CRecorderDlg() {
  // A caller that destroys the dialog while it records ends the recording first.
  if (RecordSession::Instance().Recording()) {
    RecordSession::Instance().Stop();
  }
  // Releases the recording's busy job, if one is held.
  m_recordJob.reset();
  m_scope.Join();
  // The playback thread uses m_playback through this, so it is joined before the members go away.
  if (m_playThread.joinable()) m_playThread.join();
}

bool CRecorderDlg::Busy() const {
  // Every run handler and Leave checks this first, so while it holds no new recording, playback,
  // save or exit starts.
  return RecordSession::Instance().Recording() || m_bPlaying.load();
}

void CRecorderDlg::DoDataExchange(CDataExchange* pDX) {
  CSkinDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REC_SCOPE, m_lblScope);
  DDX_Control(pDX, IDC_REC_TIME, m_time);
  DDX_Control(pDX, IDC_REC_DB_FIRST, m_lblDb[0]);
  DDX_Control(pDX, IDC_REC_DB_SECOND, m_lblDb[1]);
  DDX_Control(pDX, IDC_REC_RECORD, m_btnRecord);
  DDX_Control(pDX, IDC_REC_PAUSE, m_btnPause);
  DDX_Control(pDX, IDC_REC_STOP, m_btnStop);
  DDX_Control(pDX, IDC_REC_LISTEN, m_btnListen);
  DDX_Control(pDX, IDC_REC_SAVE, m_btnSave);
  DDX_Control(pDX, IDC_REC_RETURN, m_btnReturn);
  DDX_Control(pDX, IDC_REC_SOURCE_LABEL, m_lblSource);
  DDX_Control(pDX, IDC_REC_VOLUME_LABEL, m_lblVolume);
  DDX_Control(pDX, IDC_REC_LOW_LABEL, m_lblLow);
  DDX_Control(pDX, IDC_REC_HIGH_LABEL, m_lblHigh);
  DDX_Control(pDX, IDC_REC_SOURCE, m_cmbSource);
  DDX_Control(pDX, IDC_REC_VOLUME, m_sldVolume);
  DDX_Control(pDX, IDC_REC_LOW_CUT, m_sldLow);
  DDX_Control(pDX, IDC_REC_HIGH_CUT, m_sldHigh);
  DDX_Control(pDX, IDC_REC_VOLUME_VALUE, m_lblVolumeValue);
  DDX_Control(pDX, IDC_REC_LOW_VALUE, m_lblLowValue);
  DDX_Control(pDX, IDC_REC_HIGH_VALUE, m_lblHighValue);
  DDX_Control(pDX, IDC_REC_FILTER, m_chkFilter);
  DDX_Control(pDX, IDC_REC_STATUS, m_lblStatus);
}

BOOL CRecorderDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  AllowDragMove(TRUE);
  LoadBackground(IDB_PAGE_BACK);
  // The frame's close button closes the dialog as WM_CLOSE does, with the same checks.
  m_frame.m_bNotifyOwner = 0;
  m_frame.InitSkin("");
  m_frame.AttachDialog(this);
  // SWP_FRAMECHANGED with no move, size or z-order change makes the window recompute its frame
  // after the skin frame is attached.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);

  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // The stock GUI font is copied and given height 12. m_font must exist before StyleControls hands
  // it to the source combo.
  lf.lfHeight = 12;
  m_font.CreateFontIndirect(&lf);
  m_nSource = -1;
  // The cut values are set before StyleControls because StyleSliders uses them as the cut sliders'
  // start positions and label texts.
  m_nLowCut = 300;
  m_nHighCut = 3200;
  StyleControls();

  // With no input line the dialog ends with IDOK at once; m_bSaved stays 0, so Saved() reports
  // nothing written.
  if (!FillInputLines()) {
    ::MessageBoxA(m_hWnd, "没有发现录音设备，无法录音", kTitle, MB_OK);
    EndDialog(IDOK);
    return TRUE;
  }
  // The bars' client rectangles are kept for DrawBar and ResetBars, which draw in each bar
  // control's own DC.
  for (int bar = 0; bar < 2; ++bar) {
    GetDlgItem(bar == 0 ? IDC_REC_BAR_FIRST : IDC_REC_BAR_SECOND)->GetClientRect(&m_rcBars[bar]);
  }
  // Fires every 150 ms; while idle, OnTimer shows the wall clock and clears the bars on this tick.
  SetTimer(kClockTimer, 150, nullptr);
  return TRUE;
}

void CRecorderDlg::StyleControls() {
  m_lblScope.SetFillColor(0x101010).SetForeColor(0x20E820).SetGradientFill(TRUE, 0x000000);
  m_time.SetText("00:00:00");
  for (CSkinLabel& db : m_lblDb) {
    db.SetFillColor(g_crThemeFace).SetFaceName("Microsoft Sans Serif").SetCharHeight(10).SetForeColor(kValueText);
    db.SetGradientFill(TRUE, 0x000001);
    db.SetWindowText("00.0dB");
  }
  // StyleSliders runs before FillInputLines, so the volume range and position it sets remain only
  // when the first line has no volume control.
  StyleButtons();
  StyleLabels();
  StyleSliders();
  m_cmbSource.SetFont(static_cast<HFONT>(m_font.GetSafeHandle()));
  m_chkFilter.SetChecked(FALSE);
}

void CRecorderDlg::StyleButtons() {
  struct Face {
    CSkinButton& button;
    UINT icon;
    const char* tip;
  };
  const Face faces[] = {
      {m_btnRecord, IDI_RECORD, "进行音频录制"},
      {m_btnPause, IDI_RECORD_PAUSE, "暂停音频录制"},
      {m_btnStop, IDI_STOP, "音频录制停止"},
      {m_btnListen, IDI_PLAY, "播放录音效果"},
      {m_btnSave, IDI_SAVE_SETTINGS, "保存录音输出"},
      {m_btnReturn, IDI_NOTICE_CLOSE, "放弃录音并返回"},
  };
  for (const Face& f : faces) ApplyMainButtonLook(f.button, PageButtonLook(f.icon, f.tip));
  // The filter button switches between its on and off icons; OnRecord reads its checked state.
  ApplyMainButtonLook(m_chkFilter, PageButtonLook(IDI_FILTER_ON, "打开/关闭音频录音噪音过滤"));
  m_chkFilter.AssignIcons(IDI_FILTER_ON, IDI_FILTER_OFF);
  // Pause and Stop stay disabled until OnRecord starts a recording.
  m_btnPause.EnableWindow(FALSE);
  m_btnStop.EnableWindow(FALSE);
}

void CRecorderDlg::StyleLabels() {
  for (CSkinLabel* caption : {&m_lblSource, &m_lblVolume, &m_lblLow, &m_lblHigh}) {
    caption->SetForeColor(kCaptionText).SetTransparentBack(TRUE);
  }
  StyleValueLabel(m_lblVolumeValue, 0xF84040, kValueText);
  StyleValueLabel(m_lblLowValue, 0x108010, kCutValueText);
  StyleValueLabel(m_lblHighValue, 0x108010, kCutValueText);
  m_lblStatus.m_nGradientStyle = 21;
  m_lblStatus.SetFillColor(g_crThemeFace).SetForeColor(0x000000).SetFaceName("楷体").SetCharHeight(12);
  m_lblStatus.SetGradientFill(TRUE, 0x000001);
  SetStatus("欢迎使用录音器  请选择功能");
}

void CRecorderDlg::StyleSliders() {
  StyleSlider(m_sldVolume, 0, 65000, 1000, 0x00FFFF, 0xFF3737, 0x1919FF);
  StyleSlider(m_sldLow, 100, 400, m_nLowCut, 0x00FFFF, 0xFF3737, 0xFF3737);
  StyleSlider(m_sldHigh, 2000, 4000, m_nHighCut, 0x00FFFF, 0x37FF37, 0x37FF37);
  // A 16-byte buffer holds any int in decimal with its sign and terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_sldVolume.GetPos());
  m_lblVolumeValue.SetWindowText(text);
  std::snprintf(text, sizeof text, "%d", m_nLowCut);
  m_lblLowValue.SetWindowText(text);
  std::snprintf(text, sizeof text, "%d", m_nHighCut);
  m_lblHighValue.SetWindowText(text);
}

// The input lines of the sound card; a caller may have listed them, else the dialog does. The
// first line is chosen and its volume range and volume move the slider.
bool CRecorderDlg::FillInputLines() {
  // Sources are listed here only when no caller has listed any; the second count check catches a
  // card that still has none.
  if (g_nRecordSourceCount <= 0) ListRecordSources(true);
  if (g_nRecordSourceCount <= 0) return false;
  m_cmbSource.ClearItems();
  for (int i = 0; i < g_nRecordSourceCount; ++i) {
    // The colours apply to the next item added, so they are set again before each AddItem.
    m_cmbSource.SetNextTextColor(0x37FFFF).SetNextBkColor(g_crInterfaceTint);
    m_cmbSource.AddItem(g_aRecordSources[i].name);
  }
  m_cmbSource.SetCurSel(0);
  CInputVolumeControl line(g_aRecordSources[0].sourceIndex);
  if (line.HasVolumeControl()) {
    const DWORD volume = line.GetVolume();
    m_sldVolume.SetRange(static_cast<int>(line.GetMinVolume()), static_cast<int>(line.GetMaxVolume()), TRUE);
    m_sldVolume.SetPos(static_cast<int>(volume));
    // The value just read is written back, so the line's volume and the slider show the same
    // value.
    line.SetVolume(volume);
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_sldVolume.GetPos());
    m_lblVolumeValue.SetWindowText(text);
  }
  return true;
}
