/*
 * Runs the voice clip page on the shared clip page base, giving it the voice traits, its button
 * faces and its own record table. Play copies the view's track into m_track and starts a thread
 * that hands it to the preview's Run. The selection and slider callbacks write the preview's
 * atomic cursor, last block, seek and dragging fields, which that run reads between pieces.
 * Loading a track prepares the voice adjustment for the clip's rate and channels, and the effect
 * button shows or hides the adjustment window.
 */
#include "pages/VoiceClipPage.h"

#include "common/PrivateNotify.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

const ClipPageTraits kVoiceTraits = {
    IDC_VOICE_VIEW, 1.0f, 0, "选择人声MP3文件", true, MIX_VOICE_CHOSEN, MIX_VOICE_START_MOVED,
    MIX_VOICE_END_MOVED, MIX_VOICE_CROP_ENDED, "选择MP3音频文件", " 作为人声音乐", nullptr, nullptr, true,
};

const ClipButtonFace kVoiceButtons[] = {
    {IDC_CLIP_CROP, "广告人声的开始结束位置编辑", IDI_CLIP_CROP, IDI_CLIP_CROP_OFF},
    {IDC_CLIP_START, "选择广告人声的开始位置编辑", 0, 0},
    {IDC_CLIP_END, "选择广告人声的结束位置编辑", 0, 0},
    {IDC_CLIP_ADD, "增加广告人声到列表中", IDI_CLIP_ADD, 0},
    {IDC_CLIP_PLAY, "播放或暂停广告人声", IDI_PLAY, 0},
    {IDC_CLIP_EFFECT, "用音效器调整输出的声音", IDI_VOICE_ADJUST, 0},
    {IDC_CLIP_STOP, "停止播放广告人声", IDI_STOP, 0},
    {IDC_CLIP_DELETE, "删除广告人声列表中记录", IDI_DELETE, 0},
    {IDC_CLIP_ZOOM_IN, "增加波形显示精度", IDI_ZOOM_IN, 0},
    {IDC_CLIP_ZOOM_OUT, "减少波形显示精度", IDI_ZOOM_OUT, 0},
};

}  // namespace

BEGIN_MESSAGE_MAP(CVoiceClipPage, CClipPageBase)
  ON_BN_CLICKED(IDC_CLIP_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_CLIP_EFFECT, OnEffectWindow)
END_MESSAGE_MAP()

CVoiceClipPage::CVoiceClipPage()
    : CClipPageBase(IDD, kVoiceTraits, m_table),
      m_table(m_records.get(), m_nRecords, kVoiceClipListFile),
      m_preview(*this) {}

CVoiceClipPage::~CVoiceClipPage() {
  // Stops any running preview and waits for it, so no playback thread outlives the page.
  m_preview.StopAndWait();
}

void CVoiceClipPage::DoDataExchange(CDataExchange* pDX) {
  CClipPageBase::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CLIP_EFFECT, m_btnEffect);
}

std::span<const ClipButtonFace> CVoiceClipPage::ButtonFaces() const {
  return kVoiceButtons;
}

void CVoiceClipPage::OnPlay() {
  mydrawview* v = View();
  if (v == nullptr) return;
  if (g_bBusy && !m_preview.IsPlaying()) return;
  if (v->seconds < 1 || v->count < 1) return;
  // Nothing starts unless the preview accepts a new run.
  if (!m_preview.BeginRun()) return;
  v->ScrollToPosition(CPoint(0, 0));
  // The thread reads m_track, so it is filled before the thread starts.
  m_track = TrackOfView();
  StartPreviewThread(&CVoiceClipPage::PlaybackThread);
  ShowPlayButton(true);
}

UINT CVoiceClipPage::PlaybackThread(LPVOID param) {
  auto* page = static_cast<CVoiceClipPage*>(param);
  const int result = page->m_preview.Run(page->m_track);
  // FinishRun follows Run on the same thread, whatever Run returned.
  page->m_preview.FinishRun();
  return static_cast<UINT>(result);
}

// A hidden window is always shown; a shown one is hidden when the program took it to be shown.
void CVoiceClipPage::OnEffectWindow() {
  g_bVoiceAdjustShown = g_bVoiceAdjustShown == 0 ? 1 : 0;
  if (g_Brevix.get_dispstatus == nullptr || g_Brevix.setdisp == nullptr) return;
  if ((g_Brevix.get_dispstatus() & 0xFF) == 0) {
    g_bVoiceAdjustShown = 1;
    g_Brevix.setdisp(1);
    return;
  }
  g_Brevix.setdisp(g_bVoiceAdjustShown);
}

// The voice adjustment runs on the format of the clip it is given.
void CVoiceClipPage::OnTrackLoaded(const ClipRecord& record) {
  if (g_Brevix.get_sample == nullptr || g_Brevix.get_ch == nullptr || g_Brevix.init == nullptr) return;
  // Only a change of rate or channel count reinitialises the adjustment; a clip in the same format
  // keeps its settings.
  if (g_Brevix.get_sample() != record.sampleRate || g_Brevix.get_ch() != record.channels) {
    g_Brevix.init(record.sampleRate, record.channels, 0);
  }
}

void CVoiceClipPage::OnSelectionMoved(bool start, int block) {
  (start ? m_preview.cursorBlock : m_preview.lastBlock) = block;
}

void CVoiceClipPage::OnSliderDragged(int value) {
  const mydrawview& v = *View();
  // While dragging is set, FollowPosition leaves the slider and status text alone.
  m_preview.dragging = 1;
  const std::int64_t position = value + SliderBase(v.pcmOffsets);
  // Shown seconds scale with the byte position. For example, a 30 s clip at position 240000 of
  // 960000 bytes shows 7.
  const int shown = v.pcmBytes > 0 ? static_cast<int>(v.seconds * position / v.pcmBytes) : 0;
  CString text;
  text.Format("选择文件%s  %d/%d秒", v.trackPath, shown, v.seconds);
  SetStatus(text);
}

void CVoiceClipPage::OnSliderReleasedAt(int value) {
  mydrawview& v = *View();
  const int block = BlockPastSlider(v.pcmOffsets, value);
  if (block >= 0) {
    // The byte offset of the block past the slider becomes a seek request, which the playback
    // takes at its next piece. If no block is found, only the dragging flag clears.
    m_preview.seekRequest = static_cast<std::uint32_t>(v.pcmOffsets[block]);
    v.SendMessage(WM_PRIVATE_NOTIFY, PN_VIEW_SEEK, block);
    m_preview.cursorBlock = block;
  }
  m_preview.dragging = 0;
}
