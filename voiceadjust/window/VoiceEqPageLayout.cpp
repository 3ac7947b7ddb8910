// Laying out the band sliders of the voice equaliser page, and its reset after a new stream.
#include <vector>

#include "common/FxMessages.h"
#include "resources/Brevix/BrevixIds.h"
#include "skin/controls/LabelRowFit.h"
#include "voiceadjust/engine/VoiceEngine.h"
#include "voiceadjust/window/VoiceEqLayout.h"
#include "voiceadjust/window/VoiceEqPage.h"

namespace {

constexpr COLORREF kBandThumb = 0x00FFFF;

// Returns screen coordinates; ComputeEqLayout subtracts the page's corner to get client positions.
RECT WindowRectOf(const CWnd& w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

void ShowControl(CWnd& w, bool show) {
  // A hidden control is also disabled, so it takes no clicks or keys while out of sight.
  w.EnableWindow(show);
  w.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

void CVoiceEqPage::EnableModes() {
  // The modes are rechecked on every layout because the working rate can differ after a new
  // stream.
  const int rate = m_engine.workingRate();
  m_btnMode10.EnableWindow(TRUE);
  m_btnMode15.EnableWindow(VoiceEqModel::ModeOffered(15, rate));
  m_btnMode25.EnableWindow(VoiceEqModel::ModeOffered(25, rate));
  m_btnMode31.EnableWindow(VoiceEqModel::ModeOffered(31, rate));
}

void CVoiceEqPage::PlaceBand(int slot, const RECT& slider, const RECT& label, bool show) {
  m_bandSlider[slot].MoveWindow(slider.left, slider.top, slider.right - slider.left,
                                slider.bottom - slider.top);
  m_bandLabel[slot].MoveWindow(label.left, label.top, label.right - label.left, label.bottom - label.top);
  // A moved slider takes the background it shows through afresh at its next paint.
  m_bandSlider[slot].DropBackground();
  ShowControl(m_bandSlider[slot], show);
  ShowControl(m_bandLabel[slot], show);
}

void CVoiceEqPage::LayoutBands() {
  const int n = m_model.bandCount();
  // Slots 0..8 are used by every mode.
  for (int i = 9; i < kSlots - 1; ++i) {
    ShowControl(m_bandSlider[i], false);
    ShowControl(m_bandLabel[i], false);
  }
  // The second row's scale texts are hidden as well; the loop below shows either 3 or 6 of them
  // again.
  for (int i = 3; i < 6; ++i) ShowControl(m_lblScale[i], false);
  EnableModes();

  EqLayoutInput in{};
  in.page = WindowRectOf(*this);
  in.frame = WindowRectOf(m_lblFrame);
  in.label = WindowRectOf(m_bandLabel[0]);
  in.sliderPitch = m_nSliderPitch;
  in.sliderHeight = m_nSliderHeight;
  in.bands = n;
  // Only label 0's width and height are used, and layout keeps them unchanged, so repeated layouts
  // of one count give the same rectangles.
  const EqLayout layout = ComputeEqLayout(in);

  const int scales = layout.secondRow ? 6 : 3;
  for (int i = 0; i < scales; ++i) {
    const RECT& r = layout.scale[i];
    m_lblScale[i].MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowControl(m_lblScale[i], true);
  }

  EqBand table[EqLayout::kMaxBands];
  // Bands beyond the rows the engine returns get a 0 Hz centre, which colours them as the lowest
  // group, and an empty caption.
  const int rows = m_engine.EqBandTable(table, EqLayout::kMaxBands);
  float centres[EqLayout::kMaxBands] = {};
  for (int i = 0; i < n; ++i) centres[i] = i < rows ? table[i].centreHz : 0.0f;
  EqBandColours colours[EqLayout::kMaxBands];
  ComputeEqBandColours(centres, n, colours);
  for (int i = 0; i < n; ++i) {
    CSkinSlider& s = m_bandSlider[i];
    // Every shown slider is set back to flat on layout, with range 0..50, a page step of 10 and
    // the selection at 15..35.
    s.SetRange(0, 50);
    s.SetPageSize(10);
    s.SetPos(VoiceEqModel::kFlatPos);
    s.SetSelection(15, 35);
    s.SetThumbColor(kBandThumb);
    s.SetSelectionColor(colours[i].selection);
    s.SetChannelColor(colours[i].channel);
    m_bandLabel[i].SetForeColor(colours[i].text).SetCaption(i < rows ? table[i].label : "");
    PlaceBand(i, layout.band[i].slider, layout.band[i].label, true);
  }
  FitBandLabels(layout);
  // The sliders were just set flat, so the model's memory is cleared to 0 dB to match.
  m_model.ClearMemory();
  ::SendMessageA(::GetAncestor(m_hWnd, GA_ROOT), WM_FX_SKINCMD, SKINCMD_EQ_LAYOUT, 1);
  Invalidate();
}

// Closely set bands (31 in two rows) get smaller labels, so that "1.25K" and "1.6K" stay apart.
void CVoiceEqPage::FitBandLabels(const EqLayout& layout) {
  // Each label enters the row as row 0, or as row 1 for bands past perRow in a two-row layout,
  // together with its left edge, width and text. The texts vector is sized before the loop and
  // never grows.
  std::vector<LabelInRow> row;
  std::vector<CString> texts(static_cast<std::size_t>(layout.bands));
  for (int i = 0; i < layout.bands; ++i) {
    m_bandLabel[i].GetWindowText(texts[static_cast<std::size_t>(i)]);
    const RECT& l = layout.band[i].label;
    row.push_back({layout.secondRow && i >= layout.perRow ? 1 : 0, l.left, l.right - l.left,
                   texts[static_cast<std::size_t>(i)], true});
  }
  const int height =
      FitLabelRowCharHeight(m_bandLabel[0].GetLogFont(), kBandLabelHeight, kLeastBandLabelHeight, row);
  for (int i = 0; i < kSlots - 1; ++i) {
    // LOGFONT stores a character height as a negative lfHeight, which is why the sign is flipped.
    // Labels already at that height are left alone, and the loop covers hidden labels as well.
    if (-m_bandLabel[i].GetLogFont().lfHeight != height) m_bandLabel[i].SetCharHeight(height);
  }
}

void CVoiceEqPage::ResetToDefaults() {
  // Controls are reset first, then the model goes back to 10 bands; FillPresetList and LayoutBands
  // then read that count.
  m_btnSecondPass.SetChecked(FALSE);
  m_btnLinked.SetChecked(FALSE);
  CheckModeButton(10);
  m_preGain.SetPos(VoiceEqModel::kFlatPreGainPos);
  m_model.Reset();
  FillPresetList();
  LayoutBands();
  // LayoutBands only flattens the shown sliders, while this loop sets all 32, including the hidden
  // ones.
  for (CSkinSlider& s : m_bandSlider) s.SetPos(VoiceEqModel::kFlatPos);
}
