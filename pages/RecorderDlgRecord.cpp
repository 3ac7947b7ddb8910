// The recording dialog's runs: record, pause, stop, listen, save and leave.
#include <cstdio>
#include <string>

#include "audio/MixerInputControl.h"
#include "audio/RecordSession.h"
#include "common/PrivateNotify.h"
#include "pages/RecorderDlg.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/Settings.h"

namespace {

constexpr char kTitle[] = "Ardento";
// OnSave writes this file in the program folder; the caller learns through Saved() whether it was
// written.
constexpr char kSavedFile[] = "tmp.dat";
// Below this a recording holds nothing worth keeping or playing.
constexpr std::size_t kMinRecording = 10;

// The whole recording into the file; false when any of it did not reach the disk.
bool WriteRecording(const std::string& path, const std::vector<std::uint8_t>& mp3) {
  FILE* file = PlatformFopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // A short write and a failed close both count as failure, since buffered data may first fail to
  // reach the disk at fclose.
  const bool written = std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

void CRecorderDlg::OnRecord() {
  RecordSession& session = RecordSession::Instance();
  // The encoder runs one encoding at a time: nothing starts while another job may use it.
  if (Busy() || g_bBusy) return;
  m_nSource = m_cmbSource.GetCurSel();
  if (m_nSource < 0 || m_nSource >= g_nRecordSourceCount) {
    ::MessageBoxA(m_hWnd, "请选择录音声音", kTitle, MB_OK);
    return;
  }
  // A leftover of more than 10 bytes is dropped only after a yes; a smaller one is dropped without
  // asking.
  if (session.Mp3().size() > kMinRecording && !ConfirmDiscard("录音器还有声音，是否放弃Y/N", kTitle)) return;
  session.Discard();
  {
    // The volume control lives only in this block, where it enables the line and applies the
    // slider's volume.
    CInputVolumeControl line(g_aRecordSources[m_nSource].sourceIndex);
    line.EnableLine();
    line.SetVolume(static_cast<DWORD>(m_sldVolume.GetPos()));
  }
  RecordOptions options;
  options.encoder = g_Quorbel.EncoderPort();
  options.settings = CurrentEncoderSettings();
  options.noiseFilter = m_chkFilter.IsChecked() != FALSE;
  // With the filter on, the cut values are read fresh from the sliders; otherwise the last stored
  // values go with the options unchanged.
  if (options.noiseFilter) {
    m_nLowCut = m_sldLow.GetPos();
    m_nHighCut = m_sldHigh.GetPos();
  }
  options.lowCutHz = m_nLowCut;
  options.highCutHz = m_nHighCut;
  // The callback captures the window handle and a copy of the shared post rather than this, so it
  // needs no live dialog object on the capture thread. A level the post does not accept is dropped
  // instead of posted.
  options.onLevel = [window = m_hWnd, post = m_levelPost](int first, int second) {
    const LPARAM packed = RecordLevelMeter::Pack(first, second);
    if (post->Offer(packed)) ::PostMessageA(window, WM_PRIVATE_NOTIFY, PN_REC_LEVEL, packed);
  };
  // On failure nothing is held: no busy job, no scope thread and no record timer.
  if (const int result = session.Start(options); result != 0) {
    ORV_TRACE_ERROR("recorder", "the recording did not start (%d)", result);
    ::MessageBoxA(m_hWnd, "打开录音设备失败", "Ardento ", MB_OK);
    return;
  }
  // The busy job is taken only after Start succeeds; EndRecording releases it.
  m_recordJob.emplace(g_bBusy);
  // The scope runs while the session's recording flag is set, reading the pipeline's scope ring
  // with the recording's channel count.
  m_scope.Start(m_lblScope.m_hWnd, &session.Pipeline().ScopeRing(), session.RecordingFlag(),
                options.settings.channels);
  m_btnRecord.EnableWindow(FALSE);
  m_btnListen.EnableWindow(FALSE);
  m_btnPause.EnableWindow(TRUE);
  m_btnStop.EnableWindow(TRUE);
  EnableSettings(FALSE);
  SetTimer(kRecordTimer, 1000, nullptr);
}

// Paused, the scope and the meters go on and nothing is recorded; the time display holds.
void CRecorderDlg::OnPause() {
  RecordPipeline& pipeline = RecordSession::Instance().Pipeline();
  if (!RecordSession::Instance().Recording()) return;
  // Toggles the pause; the button then shows the action a click would take next.
  pipeline.SetPaused(!pipeline.Paused());
  m_btnPause.SetWindowText(pipeline.Paused() ? "继续" : "暂停");
  m_btnPause.Invalidate();
}

void CRecorderDlg::OnStop() {
  if (!RecordSession::Instance().Recording()) return;
  EndRecording("录音结束");
}

void CRecorderDlg::EndRecording(const char* status) {
  RecordSession& session = RecordSession::Instance();
  // Order matters here. The session is stopped before the scope is joined, since the scope's loop
  // only ends when the recording flag drops, and the busy job is released after both.
  session.Stop();
  m_scope.Join();
  m_recordJob.reset();
  KillTimer(kRecordTimer);
  m_btnPause.SetWindowText("暂停");
  m_btnPause.EnableWindow(FALSE);
  m_btnStop.EnableWindow(FALSE);
  m_btnRecord.EnableWindow(TRUE);
  m_btnListen.EnableWindow(TRUE);
  EnableSettings(TRUE);
  ShowSeconds(session.RecordedSeconds());
  SetStatus(status);
}

void CRecorderDlg::EnableSettings(BOOL enable) {
  m_chkFilter.EnableWindow(enable);
  m_sldLow.EnableWindow(enable);
  m_sldHigh.EnableWindow(enable);
  m_sldVolume.EnableWindow(enable);
}

void CRecorderDlg::OnListen() {
  RecordSession& session = RecordSession::Instance();
  // Recordings of fewer than 10 bytes are not played.
  if (Busy() || session.Mp3().size() < kMinRecording) return;
  m_btnListen.EnableWindow(FALSE);
  m_btnRecord.EnableWindow(FALSE);
  EnableSettings(FALSE);
  // An earlier, finished playback thread is joined before the member is reassigned, since
  // assigning to a joinable std::thread terminates the program.
  if (m_playThread.joinable()) m_playThread.join();
  // m_bPlaying is set before the thread starts, so Busy() holds for the whole playback and
  // OnRecord cannot discard the MP3 the thread is reading.
  m_bPlaying = true;
  m_listenJob.emplace(g_bBusy);
  SetStatus("开始播放录音");
  SetTimer(kPlayTimer, 1000, nullptr);
  // The rate and channel count are copied from the options the recording was made with.
  const Mp3EncoderSettings& s = session.Pipeline().Options().settings;
  const int rate = s.sampleRate;
  const int channels = s.channels;
  const HWND dialog = m_hWnd;
  m_playThread = std::thread([this, rate, channels, dialog] {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    // The result is posted rather than acted on here, so the clean-up runs on the GUI thread in
    // OnPlayed; OnPlayed does not look at the flag.
    const bool opened = m_playback.Play(RecordSession::Instance().Mp3(), rate, channels);
    ::PostMessageA(dialog, WM_RECORDER_PLAYED, opened ? 1 : 0, 0);
  });
}

// The recording has played to its end, or the output did not open.
LRESULT CRecorderDlg::OnPlayed(WPARAM, LPARAM) {
  // The thread has already posted its last message, so this join waits at most for it to return.
  if (m_playThread.joinable()) m_playThread.join();
  m_listenJob.reset();
  m_bPlaying = false;
  m_btnRecord.EnableWindow(TRUE);
  m_btnListen.EnableWindow(TRUE);
  EnableSettings(TRUE);
  SetStatus("录音播放完成，请选择其他功能");
  KillTimer(kPlayTimer);
  return 0;
}

void CRecorderDlg::OnSave() {
  const std::vector<std::uint8_t>& mp3 = RecordSession::Instance().Mp3();
  // Saving ends the dialog with IDOK whether or not the write succeeded; Saved() tells the caller
  // which.
  if (Busy() || mp3.empty()) return;
  const std::string path = ProgramFolderGb() + "/" + kSavedFile;
  m_bSaved = WriteRecording(path, mp3) ? 1 : 0;
  if (!m_bSaved) ORV_TRACE_ERROR("recorder", "the recording was not saved to %s", path.c_str());
  EndDialog(IDOK);
}

bool CRecorderDlg::ConfirmDiscard(const char* question, const char* title) {
  return ::MessageBoxA(m_hWnd, question, title, MB_YESNO) == IDYES;
}

// Return, Close, Enter and Escape all leave only from idle, and ask before a recording is dropped.
void CRecorderDlg::Leave() {
  // Any recorded data, even below 10 bytes, is dropped only after a yes.
  if (Busy()) return;
  if (!RecordSession::Instance().Mp3().empty() &&
      !ConfirmDiscard("目前录音有部分数据，确认放弃吗(Y/N)", "录音音乐合成转换")) {
    return;
  }
  m_bSaved = 0;
  EndDialog(IDOK);
}

void CRecorderDlg::OnReturn() { Leave(); }
void CRecorderDlg::OnClose() { Leave(); }
void CRecorderDlg::OnOK() { Leave(); }
void CRecorderDlg::OnCancel() { Leave(); }
