// The produced-advertisement page's voice: the waveform view of the selected advertisement, which
// the main window reads as the voice of the mix.
#include "clips/ClipTables.h"
#include "clips/ClipTrack.h"
#include "common/PrivateNotify.h"
#include "pages/AdListDlg.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr int kRowHeight = 80;
constexpr int kBlankBlocks = 20;

// Brevix adjusts the voice in its format: it is told of a new one.
void FitVoiceAdjustment(int rate, int channels) {
  if (!g_Brevix.init || !g_Brevix.get_sample || !g_Brevix.get_ch) return;
  if (g_Brevix.get_sample() != rate || g_Brevix.get_ch() != channels) g_Brevix.init(rate, channels, 0);
}

}  // namespace

CRect CAdListDlg::ViewRect() const {
  CRect place;
  m_lblWavePlace.GetWindowRect(&place);
  ScreenToClient(&place);
  place.OffsetRect(-2, -2);
  return place;
}

void CAdListDlg::SelectAsVoice(int index) {
  if (index < 0 || index >= g_nTextClips) return;
  // The playback reads the old view's buffers: it ends before they go.
  StopPlayback();
  m_pView.reset();
  m_nViewRecord = -1;
  const TextClipRecord& record = g_aTextClips[index];
  auto view = std::make_unique<mydrawview>();
  view->SetScrollSizes(MM_TEXT, CSize(100, 10));
  view->ownerWnd = m_hWnd;
  view->dragMode = 0;
  view->pickStart = view->pickEnd = view->selEditing = false;
  view->rate = record.clip.sampleRate;
  view->channels = record.clip.channels;
  view->seconds = record.clip.seconds;
  view->kind = record.clip.kind;
  view->samplesPerBlock = record.clip.frameLength;
  view->SetTrackText(record.text);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, ViewRect(), this, kViewId)) return;
  m_pView = std::move(view);
  m_nViewRecord = index;
  mydrawview& v = *m_pView;
  // It takes the placeholder label's place: an overlapping label would paint over it whenever the
  // page is shown again.
  m_lblWavePlace.ShowWindow(SW_HIDE);
  v.UpdateWindow();
  v.CreateFonts(false);
  v.SetTrackPath(record.clip.path);
  v.LoadTimeInfo();
  v.count = 0;
  ClipTrack track;
  if (!LoadClipTrack(record.clip, &track)) {
    v.Invalidate();
    return;
  }
  const int blocks = track.index.Count();
  v.SetBlocks(std::move(track.index));
  v.pcm = std::move(track.pcm);
  v.pcmBytes = static_cast<int>(v.pcm.size());
  FitVoiceAdjustment(record.clip.sampleRate, record.clip.channels);
  v.SetScrollSizes(MM_TEXT, CSize(blocks, kRowHeight));
  v.selStart = 0;
  v.selEnd = blocks - 1;
  v.Invalidate();
  ::SendMessageA(g_hMainWnd, WM_PRIVATE_NOTIFY, PN_MIX_SOURCE, MIX_VOICE_CHOSEN);
}

void CAdListDlg::RescaleView() {
  mydrawview& v = *m_pView;
  v.SetScrollSizes(MM_TEXT, CSize(static_cast<int>(v.count / v.zoom + kBlankBlocks), kRowHeight));
  v.Invalidate();
}
