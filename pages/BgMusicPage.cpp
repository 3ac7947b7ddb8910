/*
 * Background-music page built on CClipPageBase, whose records are bound to the global music clip
 * table and its list file. This class adds play and pause through a preview player that runs on
 * its own thread from a snapshot of the view. Selection moves set the preview's start and end
 * blocks, and slider drags report the position. Releasing the slider seeks both the preview and
 * the view to the block there.
 */
#include "pages/BgMusicPage.h"

#include "clips/ClipTables.h"
#include "common/PrivateNotify.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

const ClipPageTraits kMusicTraits = {
    IDC_MUSIC_VIEW, 0.1f, 20, "选择MP3文件", false, MIX_MUSIC_CHOSEN, MIX_MUSIC_START_MOVED,
    MIX_MUSIC_END_MOVED, MIX_MUSIC_CROP_ENDED,
    "选择MP3音频文件", " 作为MP3背景音乐", "编辑有效，请使用鼠标选择开始/结束位置", "编辑结束，可以播放检查", false,
};

// Returned by ButtonFaces for the base page to style.
const ClipButtonFace kMusicButtons[] = {
    {IDC_CLIP_CROP, "MP3伴音的开始结束位置编辑", IDI_CLIP_CROP, IDI_CLIP_CROP_OFF},
    {IDC_CLIP_START, "选择MP3伴音的开始位置编辑", 0, 0},
    {IDC_CLIP_END, "选择MP3伴音的结束位置编辑", 0, 0},
    {IDC_CLIP_ADD, "增加MP3伴音到列表中", IDI_CLIP_ADD, 0},
    {IDC_CLIP_PLAY, "播放或暂停MP3伴音", IDI_PLAY, 0},
    {IDC_CLIP_STOP, "停止播放MP3伴音", IDI_STOP, 0},
    {IDC_CLIP_DELETE, "删除MP3伴音列表中记录", IDI_DELETE, 0},
    {IDC_CLIP_ZOOM_IN, "增加波形显示精度", IDI_ZOOM_IN, 0},
    {IDC_CLIP_ZOOM_OUT, "减少波形显示精度", IDI_ZOOM_OUT, 0},
};

}  // namespace

// Only Play is mapped here; the other clip buttons fall through to CClipPageBase's map.
BEGIN_MESSAGE_MAP(CBgMusicPage, CClipPageBase)
  ON_BN_CLICKED(IDC_CLIP_PLAY, OnPlayPause)
END_MESSAGE_MAP()

CBgMusicPage::CBgMusicPage()
    : CClipPageBase(IDD, kMusicTraits, m_records),
      m_records(g_aMusicClips, g_nMusicClips, kMusicListFile),
      m_preview(*this) {}

// The preview thread reads this page's m_track, so the page waits for it to end.
CBgMusicPage::~CBgMusicPage() {
  m_preview.StopAndWait();
}

std::span<const ClipButtonFace> CBgMusicPage::ButtonFaces() const {
  return kMusicButtons;
}

void CBgMusicPage::OnPlayPause() {
  // While another job holds the busy state, Play is refused unless this preview is the one
  // running.
  if (g_bBusy && !m_preview.IsRunning()) return;
  mydrawview* v = View();
  if (v == nullptr || v->seconds < 1 || v->count < 1) return;
  if (m_preview.IsPlaying()) {
    const bool paused = m_preview.TogglePause();
    if (paused) {
      CString text;
      text.Format("播放暂停文件 %s", v->trackPath);
      SetStatus(text);
    }
    ShowPlayButton(!paused);
    return;
  }
  if (!m_preview.BeginRun()) return;
  v->ScrollToPosition(CPoint(0, 0));
  // The thread plays this copy, not the view's own buffers.
  m_track = TrackOfView();
  StartPreviewThread(&CBgMusicPage::PlaybackThread);
  ShowPlayButton(true);
}

// FinishRun follows Run on the preview's own thread, after playback has returned.
UINT CBgMusicPage::PlaybackThread(LPVOID param) {
  auto* page = static_cast<CBgMusicPage*>(param);
  const int result = page->m_preview.Run(page->m_track);
  page->m_preview.FinishRun();
  return static_cast<UINT>(result);
}

void CBgMusicPage::OnSelectionMoved(bool start, int block) {
  (start ? m_preview.playStartBlock : m_preview.playEndBlock) = block;
}

// The shown second is seconds×position/m_nViewSize: with 200 seconds, position 500000 and size
// 1000000 it shows 100, and a size of 0 shows 0.
void CBgMusicPage::OnSliderDragged(int value) {
  const mydrawview& v = *View();
  m_preview.dragging = 1;
  const std::int64_t position = value + SliderBase(v.srcOffsets);
  const int shown = m_nViewSize > 0 ? static_cast<int>(v.seconds * position / m_nViewSize) : 0;
  CString text;
  text.Format("选择文件%s  %d/%d秒", v.trackPath, shown, v.seconds);
  SetStatus(text);
}

void CBgMusicPage::OnSliderReleasedAt(int value) {
  mydrawview& v = *View();
  const int block = BlockPastSlider(v.srcOffsets, value);
  // A negative block means no seek, but dragging is still cleared below.
  if (block >= 0) {
    m_preview.seekRequest = static_cast<std::uint32_t>(v.srcOffsets[block]);
    v.SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_SEEK, block);
    m_preview.playStartBlock = block;
  }
  m_preview.dragging = 0;
}
