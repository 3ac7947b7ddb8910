// The preset list of the voice equaliser page: applying, saving and deleting presets.
#include "resources/Brevix/BrevixIds.h"
#include "voiceadjust/window/BrevixModule.h"
#include "voiceadjust/window/VoiceColours.h"
#include "voiceadjust/window/VoiceEqPage.h"
#include "voiceadjust/window/VoicePresetNameDlg.h"

namespace {

// Item text colour for every preset row, set before each AddItem together with the skin colour as
// the back colour.
constexpr COLORREF kItemText = 0x00FFFF;
const char kDeleteCaption[] = "音效删除";

}  // namespace

// Rebuilds the list from the presets listed for the current band count, in table order, and
// selects item 0. List item i maps back to a table index only through RecordOf with the same band
// count.
void CVoiceEqPage::FillPresetList() {
  m_presetList.ResetContent();
  m_presetList.ClearItems();
  m_presetList.SetNextTextColor(kItemText).SetNextBkColor(kVoiceSkinColour);
  for (int index : m_presets.Listed(m_model.bandCount())) m_presetList.AddItem(m_presets.at(index).name);
  m_presetList.SetCurSel(0);
}

void CVoiceEqPage::ApplyPresetRecord(int index) {
  // The model gives one slider position per entry, and they are set in band order before the
  // repaint.
  const std::vector<int> positions = m_model.ApplyPreset(m_presets.at(index));
  for (size_t b = 0; b < positions.size(); ++b) m_bandSlider[b].SetPos(positions[b]);
  Invalidate();
}

void CVoiceEqPage::OnSelectPreset() {
  int index = m_presets.RecordOf(m_model.bandCount(), m_presetList.GetCurSel());
  // An item that maps to no record, such as GetCurSel giving -1 with nothing selected, falls back
  // to the first list item and table index 0.
  if (index < 0) {
    m_presetList.SetCurSel(0);
    index = 0;
  }
  ApplyPresetRecord(index);
}

void CVoiceEqPage::OnSavePreset() {
  if (m_presets.full()) {
    MessageBoxA(m_hWnd, "音效模式已满，无法保存新的音效模式", BrevixTitle(), MB_OK);
    return;
  }
  CVoicePresetNameDlg dlg(m_presets, this);
  dlg.m_bConfirmed = 0;
  dlg.DoModal();
  // Only an explicit confirm, which sets the flag to 1, saves; giving up or closing leaves it 0.
  if (dlg.m_bConfirmed != 1) return;
  int gains[31];
  // All 31 sliders are stored whatever the band count, each turned into a saved whole-dB gain,
  // with the band count recorded beside them.
  for (int j = 0; j < 31; ++j) gains[j] = VoiceEqModel::SavedDb(m_bandSlider[j].GetPos());
  // Save checks the name again; on any result other than kSaved the list is left as it was.
  if (m_presets.Save(dlg.m_szName, m_model.bandCount(), gains) != VoicePresets::SaveResult::kSaved) return;
  m_presetList.SetNextTextColor(kItemText).SetNextBkColor(kVoiceSkinColour);
  m_presetList.AddItem(dlg.m_szName);
  // Save appends to the table, so the new preset is also the last item listed for this band count
  // and is selected without a refill.
  m_presetList.SetCurSel(m_presetList.GetCount() - 1);
}

void CVoiceEqPage::OnDeletePreset() {
  const int index = m_presets.RecordOf(m_model.bandCount(), m_presetList.GetCurSel());
  if (index < 0) return;
  const EqPresetRecord& record = m_presets.at(index);
  if (record.builtIn != 0) {
    MessageBoxA(m_hWnd, "内置音效，无法删除", kDeleteCaption, MB_OK);
    return;
  }
  CString question;
  question.Format("确认删除音效%s 吗", record.name);
  // Answering no only repaints; nothing is removed.
  if (MessageBoxA(m_hWnd, question, kDeleteCaption, MB_YESNO) != IDYES) {
    Invalidate();
    return;
  }
  m_presets.Delete(index);
  // After deletion the list is rebuilt, and the first preset listed for this band count, if any,
  // is applied to the sliders.
  FillPresetList();
  const int first = m_presets.RecordOf(m_model.bandCount(), 0);
  if (first >= 0) ApplyPresetRecord(first);
}
