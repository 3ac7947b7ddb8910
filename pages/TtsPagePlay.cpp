// The speech page's playback of the chosen clip, its zoom and the voice adjustment window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "common/PrivateNotify.h"
#include "pages/TtsPage.h"
#include "platform/base/Trace.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"

namespace {

// Each queued piece holds 8192 bytes of 16-bit PCM, about 46 ms for 44100 Hz stereo (176400 bytes
// per second).
constexpr int kPieceBytes = 8192;
// The progress text changes at most every 19 blocks.
constexpr int kTextEveryBlocks = 19;
constexpr float kMaxZoom = 16.0f;

}  // namespace

void CTtsPage::ShowPlayButton(bool playing) {
  m_btnPlay.SetWindowText(playing ? "暂停" : "播放");
  m_btnPlay.AssignIcons(playing ? IDI_PAUSE : IDI_PLAY);
  m_btnPlay.Invalidate();
}

// While a playback runs, Play only toggles pause; otherwise it starts one. The busy flag blocks a
// start only when the busy job is not this page's own playback.
void CTtsPage::OnPlay() {
  if (m_pView == nullptr) return;
  if (g_bBusy && !Playing()) return;
  if (m_pView->seconds < 1 || m_pView->count < 1) return;
  if (Playing()) {
    m_bPaused = m_bPaused ? 0 : 1;
    if (m_bPaused) {
      SetStatus(CString("播放暂停TTS ") + m_szSpeechText);
      ShowPlayButton(false);
    } else {
      ShowPlayButton(true);
    }
    return;
  }
  // Any earlier playback thread must have finished before m_playTrack and m_hPlayView are
  // overwritten, since that thread reads both.
  WaitForPlayback();
  m_pView->ScrollToPosition(CPoint(0, 0));
  m_playTrack = m_pView->Snapshot();
  m_hPlayView = m_pView->m_hWnd;
  // The flags are set before the thread starts, so PlayClip's loop sees m_bPlaying already on.
  m_bPlaying = 1;
  m_bPaused = 0;
  m_bPlayThread = true;
  AfxBeginThread(&CTtsPage::PlayClipThread, this, THREAD_PRIORITY_TIME_CRITICAL);
  ShowPlayButton(true);
}

UINT CTtsPage::PlayClipThread(LPVOID page) {
  auto* self = static_cast<CTtsPage*>(page);
  const int result = self->PlayClip();
  // Cleared only after PlayClip has returned; WaitForPlayback waits on this flag.
  self->m_bPlayThread = false;
  return static_cast<UINT>(result);
}

// Plays the view's PCM in pieces with the cursor following; ends at the end of the PCM or when
// the playing flag clears.
int CTtsPage::PlayClip() {
  const TrackSnapshot& view = m_playTrack;
  if (!view.Playable()) {
    m_bPlaying = 0;
    return -1;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(view.channels);
  format.nSamplesPerSec = static_cast<DWORD>(view.rate);
  format.nAvgBytesPerSec = format.nSamplesPerSec * view.channels * 2;
  format.nBlockAlign = static_cast<WORD>(view.channels * 2);
  format.wBitsPerSample = 16;
  if (m_player.OpenPlayback(format) == 0) {
    std::vector<std::uint8_t> piece(kPieceBytes);
    m_nCursorBlock = 0;
    m_nLastBlock = view.count - 1;
    m_nLastTextBlock = -1;
    m_player.m_bPlaying = 1;
    // BusyJob holds the global busy flag through the loop; it lives in an optional so it can be
    // released before the button and status updates run.
    std::optional<BusyJob> busy(std::in_place, g_bBusy);
    const int total = view.pcmBytes;
    int position = 0;
    while (m_bPlaying) {
      if (m_bPaused) {
        Sleep(10);
        continue;
      }
      // The last piece is the remainder. For example, 20000 bytes play as 8192, 8192 and 3616, and
      // the short piece ends the loop; a total that is an exact multiple of 8192 ends through
      // position >= total.
      const int bytes = std::min(kPieceBytes, total - position);
      std::memcpy(piece.data(), view.pcm.data() + position, static_cast<std::size_t>(bytes));
      position += bytes;
      MoveCursor(position);
      Mp3StreamPlayer::ScaleVolume(reinterpret_cast<std::int16_t*>(piece.data()), bytes, view.channels, m_dVolume);
      m_player.QueuePcm(piece.data(), bytes);
      if (bytes < kPieceBytes || position >= total) break;
    }
    busy.reset();
    OnPageThread([this] { ShowPlayButton(false); });
    m_bPaused = 0;
    ::SendMessageA(m_hPlayView, WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 0);
    // Still playing: the queue plays out; stopped: the device is reset at once.
    m_player.m_bPlaying = m_bPlaying.load();
    m_player.ClosePlayback();
    m_player.m_bPlaying = 0;
    m_bPlaying = 0;
    ::SendMessageA(m_hPlayView, WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, 0);
  } else {
    m_bPlaying = 0;
  }
  OnPageThread([this] { SetStatus("TTS播放完成，请选择其他功能"); });
  return 0;
}

void CTtsPage::MoveCursor(int position) {
  const TrackSnapshot& view = m_playTrack;
  const SharedBuffer<std::int32_t>& offsets = view.pcmOffsets;
  int block = m_nCursorBlock;
  while (block < m_nLastBlock && block < static_cast<int>(offsets.size()) && offsets[block] <= position) ++block;
  if (block == m_nCursorBlock) return;
  m_nCursorBlock = block;
  ::SendMessageA(m_hPlayView, WM_PRIVATE_NOTIFY, PN_VIEW_CURSOR, block);
  // Text updates start at block 18 (-1 + 19) and then come every 19 blocks. The time is offset /
  // bytes per second; for example, offset 441000 at 44100 Hz stereo shows 2.50 s.
  if (block < m_nLastTextBlock + kTextEveryBlocks) return;
  m_nLastTextBlock = block;
  const double bytesPerSecond = static_cast<double>(view.rate) * view.channels * 2;
  char text[96];
  std::snprintf(text, sizeof text, "正在播放TTS  %.2f秒/%d秒", offsets[block] / bytesPerSecond, view.seconds);
  // text is captured by reference; this works because OnPageThread returns only after the change
  // has run.
  OnPageThread([this, &text] { SetStatus(text); });
}

void CTtsPage::OnPageThread(const std::function<void()>& change) {
  // Runs the change at once when there is no window or the caller is already on the window's
  // thread. Otherwise SendMessage blocks the caller until OnPlayUi has run the function, which
  // keeps the pointer valid.
  if (m_hWnd == nullptr || ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId()) {
    change();
    return;
  }
  ::SendMessageA(m_hWnd, kPlayUiMessage, 0, reinterpret_cast<LPARAM>(&change));
}

LRESULT CTtsPage::OnPlayUi(WPARAM, LPARAM change) {
  (*reinterpret_cast<const std::function<void()>*>(change))();
  return 0;
}

// Ends a playback that still runs and waits for its thread, serving what it sends meanwhile.
void CTtsPage::WaitForPlayback() {
  // Clearing the flag ends PlayClip's loop at its next check. Messages are pumped meanwhile
  // because the playback thread may be blocked in a SendMessage to this page.
  m_bPlaying = 0;
  while (m_bPlayThread) {
    PlatformPumpMessages();
    Sleep(1);
  }
}

void CTtsPage::Zoom(float factor) {
  m_pView->zoom = factor;
  // The scroll width is the block count divided by the zoom; for example, 4000 blocks at zoom 4
  // give 1000.
  m_pView->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(m_pView->count / m_pView->zoom), 80));
  m_pView->Invalidate();
}

void CTtsPage::OnZoomOut() {
  if (m_pView == nullptr || m_pView->count <= 10) return;
  const float zoom = m_pView->zoom;
  // Zoom doubles only while the new zoom stays at most 16 and the halved width still exceeds half
  // the client width. For example, 4000 blocks at zoom 1 in an 800-pixel view give 2000 > 400, so
  // the zoom goes to 2.
  if (zoom * 2 < kMaxZoom + 1 && static_cast<int>(m_pView->count / zoom / 2) > m_pView->clientWidth / 2) {
    Zoom(zoom * 2);
  }
}

void CTtsPage::OnZoomIn() {
  if (m_pView == nullptr || m_pView->count <= 10) return;
  // Halves the zoom but never below 1.
  if (m_pView->zoom / 2 >= 1.0f) Zoom(m_pView->zoom / 2);
}

void CTtsPage::OnVoiceAdjust() {
  if (g_Brevix.get_dispstatus == nullptr || g_Brevix.setdisp == nullptr) return;
  // The shown flag flips, but if the library reports its window hidden (low byte 0), the window is
  // shown and the flag forced to 1.
  g_bVoiceAdjustShown = g_bVoiceAdjustShown ? 0 : 1;
  if ((g_Brevix.get_dispstatus() & 0xFF) == 0) {
    g_bVoiceAdjustShown = 1;
    g_Brevix.setdisp(1);
  } else {
    g_Brevix.setdisp(g_bVoiceAdjustShown);
  }
}
