// The produced-advertisement page's playback: the Play button starts, pauses and resumes it, Stop
// ends it; its thread tells the page what to show through WM_AD_PLAYBACK_UI.
#include <cstdio>

#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

enum AdPlaybackUi : WPARAM { kAdUiStatus, kAdUiPlaying };

}  // namespace

void CAdListDlg::OnPlay() {
  mydrawview* v = m_pView.get();
  if (v == nullptr || (g_bBusy && !m_playback.IsRunning()) || v->seconds < 1 || v->count < 1) return;
  if (m_playback.IsRunning()) {
    const bool paused = m_playback.TogglePause();
    if (paused) {
      const std::string shown = m_nViewRecord >= 0 ? ProductionTimeText(g_aTextClips[m_nViewRecord].clip) : "";
      char text[300];
      std::snprintf(text, sizeof text, "播放暂停广告制作 %s", shown.c_str());
      m_lblStatus.SetCaption(text);
      m_lblStatus.Invalidate();
    }
    ShowPlayButton(!paused);
    return;
  }
  if (!m_playback.BeginRun()) return;
  v->ScrollToPosition(CPoint(0, 0));
  // The run holds its own share of the track: a mix rebuild may replace the view's tables meanwhile.
  m_track = v->Snapshot();
  ShowPlayButton(true);
  WorkerStop stop{[this] { m_playback.Stop(); }, nullptr};
  if (ProgramWorkers().Start(&CAdListDlg::PlayAdThread, this, THREAD_PRIORITY_TIME_CRITICAL, stop) == nullptr) {
    m_playback.AbandonRun();
    ShowPlayButton(false);
  }
}

void CAdListDlg::OnStop() {
  m_playback.Stop();
}

UINT CAdListDlg::PlayAdThread(LPVOID page) {
  auto* self = static_cast<CAdListDlg*>(page);
  return static_cast<UINT>(self->m_playback.Run(self->m_track));
}

void CAdListDlg::StopPlayback() {
  m_playback.StopAndWait();
}

void CAdListDlg::ShowPlayButton(bool pauseFace) {
  m_btnPlay.SetWindowText(pauseFace ? "暂停" : "播放");
  m_btnPlay.AssignIcons(static_cast<int>(pauseFace ? IDI_PAUSE : IDI_PLAY));
  m_btnPlay.Invalidate();
}

LRESULT CAdListDlg::OnPlaybackUi(WPARAM what, LPARAM detail) {
  if (what == kAdUiStatus) {
    // The piece in hand when the user paused may still report its place; the pause text stays.
    if (m_playback.IsPaused()) return 0;
    m_lblStatus.SetCaption(reinterpret_cast<const char*>(detail));
    m_lblStatus.Invalidate();
  } else if (what == kAdUiPlaying) {
    ShowPlayButton(detail != 0);
  }
  return 0;
}

// The playback thread's reports: the page's controls change on the page's own thread.
void CAdListDlg::ShowStatus(const char* text) {
  ::SendMessageA(m_hWnd, WM_AD_PLAYBACK_UI, kAdUiStatus, reinterpret_cast<LPARAM>(text));
}

void CAdListDlg::ShowPlaying(bool playing) {
  ::SendMessageA(m_hWnd, WM_AD_PLAYBACK_UI, kAdUiPlaying, playing ? 1 : 0);
}

void CAdListDlg::MoveCursor(int block) {
  // The view stays while the run lasts: it is replaced or cleared only after the run has ended.
  if (m_pView) ::SendMessageA(m_pView->m_hWnd, WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, block);
}

void CAdListDlg::SetBusy(bool busy) {
  if (busy) {
    m_playingJob.emplace(g_bBusy);
  } else {
    m_playingJob.reset();
  }
}
