// The mix page's parameter controls and its position slider.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/PrivateNotify.h"
#include "mixsession/MixSession.h"
#include "pages/MixOutputPage.h"
#include "production/waveview/mydrawview.h"
#include "resources/Orvane/OrvaneIds.h"

namespace {

bool IsChannelGain(MixParam p) { return p == MixParam::kLeftGain || p == MixParam::kRightGain; }

}  // namespace

void CMixOutputPage::OnHScroll(UINT code, UINT /*position*/, CScrollBar* bar) {
  const UINT id = bar ? static_cast<UINT>(bar->GetDlgCtrlID()) : 0;
  if (id == IDC_MIX_POSITION) {
    if (m_pView && m_pView->seconds > 0 && m_pView->pcmBytes > 0) {
      m_flags.dragging = 1;
      const int at = static_cast<int>(static_cast<double>(m_pView->seconds) * m_sldPosition.GetPos() /
                                      m_pView->pcmBytes);
      char text[96];
      std::snprintf(text, sizeof text, "合成音频播放选择  %d/%d秒", at, m_pView->seconds);
      ShowStatus(text);
    }
  } else if (const MixParamControl* c = ControlOfSlider(id)) {
    // Only the label follows the thumb; the parameter changes when the thumb is let go, or, moved
    // by the keys, when the key goes up (no mouse release comes then).
    const int value = SliderShows(*c);
    ValueLabelOf(c->param).SetCaption(MixParamLabel(c->param, value).c_str());
    const bool byKeys = code == TB_ENDTRACK && ::GetCapture() != bar->m_hWnd;
    if (byKeys && value != Parameters().Value(c->param)) TakeSlider(*c);
  }
  Default();
}

void CMixOutputPage::OnParamReleased(NMHDR* header, LRESULT* /*result*/) {
  if (const MixParamControl* c = ControlOfSlider(static_cast<UINT>(header->idFrom))) TakeSlider(*c);
}

int CMixOutputPage::SliderShows(const MixParamControl& c) {
  return SliderOf(c.param).GetPos() - c.sliderOffset;
}

void CMixOutputPage::TakeSlider(const MixParamControl& c) {
  if (m_flags.running) {
    // A run reads the mix: the slider goes back to what it holds.
    TakeParameter(c.param, Parameters().Value(c.param));
    return;
  }
  const int value = SliderShows(c);
  TakeParameter(c.param, value);
  if (m_bSyncChannels && IsChannelGain(c.param)) FollowLinkedChannel(c.param, value);
  RefreshEditBoxes();
  Announce(c.sliderDetail);
}

// A slider can show a value it never gave: its thumb let go where no release came (the mouse was
// taken from it). Before a run the page takes what it shows, so that the run mixes that.
bool CMixOutputPage::TakeShownValues() {
  const MixParamControl* changed = nullptr;
  for (const MixParamControl& c : MixParamControls()) {
    const int value = SliderShows(c);
    if (value == Parameters().Value(c.param)) continue;
    TakeParameter(c.param, value);
    changed = &c;
  }
  if (changed != nullptr) {
    RefreshEditBoxes();
    Announce(changed->sliderDetail);
  }
  return m_session->MixFollowsParameters();
}

void CMixOutputPage::OnPositionReleased(NMHDR* /*header*/, LRESULT* /*result*/) {
  TrackSnapshot track;
  if (m_flags.running && Track(&track) && track.channels > 0) {
    const int p = m_sldPosition.GetPos();
    for (int i = 0; i < track.count - 1; ++i) {
      const int end = track.BlockEnd(track.srcOffsets, i);
      if (end <= p) continue;
      m_flags.currentBlock = i;
      m_flags.seekRequest = end;
      ::SendMessageA(m_pView->m_hWnd, WM_PRIVATE_NOTIFY, PN_VIEW_SEEK, i);
      break;
    }
  }
  m_flags.dragging = 0;
}

void CMixOutputPage::OnParamEdited(UINT editId) {
  // The page's own writes into the boxes are no edits.
  if (m_bRefreshingEdits) return;
  const MixParamControl* c = ControlOfEdit(editId);
  // Only this box is read: a text that another box refused stays there, told once.
  int value = 0;
  if (!c || !AfxReadIntegerBox(this, static_cast<int>(editId), value)) return;
  const MixParam p = c->param;
  m_nEditValues[static_cast<std::size_t>(p)] = value;
  if (!MixParameters::Accepts(p, value)) {
    m_nEditValues[static_cast<std::size_t>(p)] = Parameters().Value(p);
    RefreshEditBoxes();
    return;
  }
  TakeParameter(p, value);
  if (m_bSyncChannels && IsChannelGain(p)) {
    FollowLinkedChannel(p, value);
    RefreshEditBoxes();
  }
  Announce(c->editDetail);
}

void CMixOutputPage::ShowParameter(const MixParamControl& c, int value) {
  const auto i = static_cast<std::size_t>(c.param);
  m_nEditValues[i] = value;
  m_lblValues[i].SetCaption(MixParamLabel(c.param, value).c_str());
  m_lblValues[i].Invalidate();
}

void CMixOutputPage::TakeParameter(MixParam p, int value) {
  m_session->Parameters().Set(p, value);
  const MixParamControl& c = ControlOf(p);
  if (SliderShows(c) != value) SliderOf(p).SetPos(value + c.sliderOffset);
  ShowParameter(c, value);
}

// The other channel's slider moves with its value: the page shows what is mixed.
void CMixOutputPage::FollowLinkedChannel(MixParam p, int value) {
  TakeParameter(p == MixParam::kLeftGain ? MixParam::kRightGain : MixParam::kLeftGain, value);
}

void CMixOutputPage::RefreshEditBoxes() {
  const bool before = m_bRefreshingEdits;
  m_bRefreshingEdits = true;
  for (const MixParamControl& c : MixParamControls()) {
    // A box that already shows its value keeps its text: rewriting it would put the caret of a
    // user typing there back to the start.
    const int value = m_nEditValues[static_cast<std::size_t>(c.param)];
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, static_cast<int>(c.edit), text, sizeof text);
    char* end = nullptr;
    const long shown = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && shown == value) continue;
    ::SetDlgItemTextA(m_hWnd, static_cast<int>(c.edit), std::to_string(value).c_str());
  }
  m_bRefreshingEdits = before;
}

void CMixOutputPage::Announce(LPARAM detail) { NotifyMain(PN_MIX_SOURCE, detail); }
