// The shown clip: its waveform view, the selection notices, crop editing, zoom and the slider.
#include <algorithm>
#include <cmath>

#include "clips/ClipTrack.h"
#include "clips/WavClipPcm.h"
#include "clips/WavHeader.h"
#include "common/PrivateNotify.h"
#include "pages/ClipPageBase.h"
#include "platform/base/Trace.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

constexpr int kStartScrollSize = 100;
constexpr int kStartScrollHeight = 10;
constexpr int kScrollHeight = 80;
// The zoom buttons do nothing for a view of fewer blocks than this.
constexpr int kFewestZoomBlocks = 11;
// "-" stops before the zoom would reach this.
constexpr float kZoomOutLimit = 17.0f;
// Margin in blocks when a selection handle is scrolled into sight; a target within it of the start
// scrolls to 0.
constexpr int kScrollBack = 10;

// Whole seconds at the start of a block; 0 for a block the view does not hold.
unsigned SecondsAt(const mydrawview& v, int block) {
  // Assumes 2 bytes per sample: 44100 Hz stereo gives 176400 bytes a second, so a block whose
  // offset is 352800 starts at second 2.
  const auto bytesPerSecond = static_cast<unsigned>(v.rate) * static_cast<unsigned>(v.channels) * 2;
  if (bytesPerSecond == 0 || block < 0 || block >= static_cast<int>(v.pcmOffsets.size())) return 0;
  return static_cast<unsigned>(v.pcmOffsets[block]) / bytesPerSecond;
}

}  // namespace

// An index outside the table leaves the current view untouched; otherwise a fresh view replaces it
// in the wave label's place.
void CClipPageBase::ShowClip(int index) {
  if (index < 0 || index >= m_table.Count()) return;
  const ClipRecord& record = m_table.At(index);
  m_pView.reset();
  m_strViewPath = record.path;
  m_nViewSize = static_cast<std::uint32_t>(record.size);
  auto view = std::make_unique<mydrawview>();
  view->SetScrollSizes(MM_TEXT, CSize(kStartScrollSize, kStartScrollHeight));
  view->ownerWnd = m_hWnd;
  view->selEditing = false;
  view->pickStart = false;
  view->pickEnd = false;
  view->dragMode = 0;
  view->rate = record.sampleRate;
  view->channels = record.channels;
  view->seconds = record.seconds;
  view->kind = record.kind;
  if (m_traits.frameLengthBlocks) view->samplesPerBlock = record.frameLength;
  CRect place;
  m_lblWave.GetWindowRect(&place);
  ScreenToClient(&place);
  place.OffsetRect(-2, -2);
  view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, place, this, m_traits.viewId);
  view->CreateFonts(false);
  view->SetTrackPath(record.path);
  view->LoadTimeInfo();
  m_pView = std::move(view);
  mydrawview& v = *m_pView;

  ClipTrack track;
  // On failure the view stays up without blocks; a rescan that starts ends in OnScanEnded, which
  // calls ShowClip again for this listed clip.
  if (!LoadClipTrack(record, &track)) {
    // A peak index that is refused (cut short, damaged, gone) is made again from the clip; the
    // clip shows once that is done.
    if (!AnalyseAgain(record)) ORV_TRACE_WARN("pages", "%s cannot be shown", record.path);
    return;
  }
  SetStatus((std::string(m_traits.chosenBefore) + v.trackPath + m_traits.chosenAfter).c_str());
  // A WAV clip has no cache: its samples come from its file, so that the mix has them too.
  if (record.kind == kClipWav) LoadWavClipPcm(record, track.index, &track.pcm);
  // The WAV samples are loaded using the index before it is moved into the view.
  v.SetBlocks(std::move(track.index));
  // pcmBytes is read before the samples are moved, as the move leaves track.pcm without them.
  v.pcmBytes = static_cast<int>(track.pcm.size());
  v.pcm = std::move(track.pcm);
  OnTrackLoaded(record);
  v.SetScrollSizes(MM_TEXT, CSize(v.count, kScrollHeight));
  v.selStart = 0;
  v.selEnd = v.count - 1;
  v.Invalidate();
  m_btnPlay.SetFocus();
  Notify(m_traits.chosenCode);
}

// Needs a shown view; the WAV layout fields keep their defaults unless the clip is still listed
// and ReadWavLayout returns more than 10.
PreviewTrack CClipPageBase::TrackOfView() const {
  const mydrawview& v = *m_pView;
  PreviewTrack t;
  static_cast<TrackSnapshot&>(t) = v.Snapshot();
  t.path = m_strViewPath;
  t.shownPath = v.trackPath;
  t.wav = v.kind == kClipWav;
  const int found = m_table.Find(m_strViewPath.c_str());
  WavLayout layout;
  if (t.wav && found >= 0 && ReadWavLayout(m_table.At(found).path, &layout) > 10) {
    t.wavBits = m_table.At(found).mode;
    t.wavDataOffset = layout.dataOffset;
    t.wavDataBytes = layout.dataBytes;
  }
  return t;
}

LRESULT CClipPageBase::OnWaveSelection(WPARAM code, LPARAM detail) {
  if ((code != PN_VIEW_SEL_START && code != PN_VIEW_SEL_END) || !m_pView) return 0;
  mydrawview& v = *m_pView;
  const bool start = code == PN_VIEW_SEL_START;
  const int block = static_cast<int>(detail);
  OnSelectionMoved(start, block);
  v.Invalidate();
  // A handle beyond the right edge is brought into sight.
  const int scroll = v.GetScrollPosition().x;
  // Example: width 500, 2000 blocks, scroll 0, end handle moved to block 700: reach 200, scroll to
  // 210, leaving the handle at pixel 490; a start handle at 700 scrolls to 690.
  if (v.clientWidth < v.count && block - scroll > v.clientWidth) {
    const int reach = start ? block : block - v.clientWidth;
    v.ScrollToPosition(CPoint(reach <= kScrollBack ? 0 : (start ? reach - kScrollBack : reach + kScrollBack), 0));
  }
  CString text;
  text.Format("选择起点%u秒 终点%u", SecondsAt(v, v.selStart), SecondsAt(v, v.selEnd));
  SetStatus(text);
  Notify(start ? m_traits.startCode : m_traits.endCode);
  return 0;
}

void CClipPageBase::OnCropEdit() {
  mydrawview* v = m_pView.get();
  // The crop toggle is forced off while a preview runs, the program is busy, or the clip has under
  // 2 seconds or 2 blocks.
  if (v == nullptr || Preview().IsRunning() || g_bBusy || v->seconds < 2 || v->count < 2) {
    m_btnCrop.SetChecked(FALSE);
    return;
  }
  v->selEditing = m_btnCrop.IsChecked() != FALSE;
  if (v->selEditing) {
    if (m_traits.cropOnText) SetStatus(m_traits.cropOnText);
    // Entering edit copies the start and end toggles into the view's pick flags; only leaving it
    // sends cropEndedCode.
    v->pickStart = m_btnStart.IsChecked() != FALSE;
    v->pickEnd = m_btnEnd.IsChecked() != FALSE;
    v->Invalidate();
    return;
  }
  if (m_traits.cropOffText) SetStatus(m_traits.cropOffText);
  v->Invalidate();
  Notify(m_traits.cropEndedCode);
}

void CClipPageBase::OnStartPosition() {
  // The start and end toggles act as a pair: checking one unchecks the other, and the view's pick
  // flags follow both.
  m_btnEnd.SetChecked(!m_btnStart.IsChecked());
  if (!m_pView) return;
  m_pView->pickStart = m_btnStart.IsChecked() != FALSE;
  m_pView->pickEnd = m_btnEnd.IsChecked() != FALSE;
}

void CClipPageBase::OnEndPosition() {
  m_btnStart.SetChecked(!m_btnEnd.IsChecked());
  if (!m_pView) return;
  m_pView->pickStart = m_btnStart.IsChecked() != FALSE;
  m_pView->pickEnd = m_btnEnd.IsChecked() != FALSE;
}

// The zoom is blocks per pixel: "-" doubles it while the waveform stays wider than half the view,
// "+" halves it down to the page's finest.
void CClipPageBase::OnZoomOut() {
  mydrawview* v = m_pView.get();
  if (v == nullptr || v->count < kFewestZoomBlocks) return;
  if (2 * v->zoom >= kZoomOutLimit) return;
  // Example from zoom 1 with 4000 blocks and an 800-pixel view: 2000, 1000 and 500 each exceed
  // 400, so zoom goes 2, 4, 8; at 8, 250 does not and the doubling stops.
  if (static_cast<int>(v->count / v->zoom / 2) <= v->clientWidth / 2) return;
  v->zoom *= 2;
  v->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(v->count / v->zoom + m_traits.zoomMargin), kScrollHeight));
  v->Invalidate();
}

void CClipPageBase::OnZoomIn() {
  mydrawview* v = m_pView.get();
  if (v == nullptr || v->count < kFewestZoomBlocks) return;
  // A halving that would go below the page's finestZoom is refused.
  if (v->zoom / 2 < m_traits.finestZoom) return;
  v->zoom /= 2;
  v->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(v->count / v->zoom + m_traits.zoomMargin), kScrollHeight));
  v->Invalidate();
}

void CClipPageBase::OnStop() {
  Preview().Stop();
}

// Slider values count from the table entry at the selection start, clamped into the blocks both
// the view and the table hold; 0 when either holds none.
std::int64_t CClipPageBase::SliderBase(const std::vector<std::int32_t>& table) const {
  const int blocks = std::min(m_pView->count, static_cast<int>(table.size()));
  return blocks > 0 ? table[std::clamp(m_pView->selStart, 0, blocks - 1)] : 0;
}

// Example: table {0, 100, 200, 300}, selection start 1, value 150: base 100, target 250, and block
// 3 is the first past it; -1 when no block is.
int CClipPageBase::BlockPastSlider(const std::vector<std::int32_t>& table, int value) const {
  const int blocks = std::min(m_pView->count, static_cast<int>(table.size()));
  const std::int64_t target = value + SliderBase(table);
  for (int b = std::clamp(m_pView->selStart, 0, blocks); b < blocks; ++b) {
    if (table[b] > target) return b;
  }
  return -1;
}

void CClipPageBase::OnHScroll(UINT, UINT, CScrollBar* bar) {
  // Only the position slider is passed on, clamped to 0 through its maximum and only while a clip
  // with blocks and seconds is shown; Default runs for every scroll.
  if (bar != nullptr && bar->m_hWnd == m_slider.m_hWnd && m_pView && m_pView->count > 0 && m_pView->seconds > 0) {
    OnSliderDragged(std::clamp(m_slider.GetPos(), 0, std::max(0, m_slider.GetRangeMax())));
  }
  Default();
}

void CClipPageBase::OnSliderReleased(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!Preview().IsPlaying() || !m_pView || m_pView->channels <= 0) return;
  OnSliderReleasedAt(std::clamp(m_slider.GetPos(), 0, std::max(0, m_slider.GetRangeMax())));
}
