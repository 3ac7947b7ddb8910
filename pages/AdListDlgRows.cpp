// The produced-advertisement page's list: rows, colours, intake of new productions and deletes.
#include <cstdio>
#include <memory>

#include "clips/ClipTables.h"
#include "pages/AdListDlg.h"
#include "pages/ProducedAdFiles.h"
#include "pages/ProducedAdIntake.h"
#include "platform/base/Path.h"
#include "production/waveview/mydrawview.h"
#include "program/AnalyseProgressPort.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"

void CAdListDlg::AppendRow(int index, const Mp3FirstFrame* coding) {
  const AdRowTexts texts = MakeAdRowTexts(g_aTextClips[index], index, coding);
  // The item data is the record's index + 1: handlers find the record by it, never by a text.
  const int row = m_list.InsertItemEx(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), texts[0].c_str(), 0, 0, 0,
                                      index + 1);
  for (int column = 1; column < kAdColumnCount; ++column) m_list.SetItemTextEx(row, column, texts[column].c_str());
}

void CAdListDlg::ColourColumns() {
  if (m_list.GetItemCount() == 0) return;
  for (int column = 0; column < kAdGradedColumns; ++column) {
    const AdColumnColours c = GradedAdColumnColours(column, g_crThemeText, g_crThemeShade);
    m_list.SetItemTextColor(-1, column, c.text, FALSE);
    m_list.SetItemBkColor(-1, column, c.back, FALSE);
  }
  m_list.Invalidate();
}

int CAdListDlg::RecordOfRow(int row) const {
  if (row < 0 || row >= m_list.GetItemCount()) return -1;
  const auto index = static_cast<int>(m_list.GetItemUserData(row)) - 1;
  return index >= 0 && index < g_nTextClips ? index : -1;
}

int CAdListDlg::AddProducedAd(const char* path) {
  int added = 0;
  TextClipRecord record{};
  Mp3FirstFrame coding;
  auto intake = std::make_unique<ProducedAdIntake>();
  if (path != nullptr && g_nTextClips + 1 < kClipTableSize &&
      PrepareProducedAd(path, g_szProducedAdText, ProgramFolderGb(), m_services.clock(), &record, &coding,
                        intake.get())) {
    const int index = g_nTextClips;
    g_aTextClips[index] = record;
    AppendRow(index, &coding);
    g_nTextClips = index + 1;
    SaveRecords();
    intake->reportWnd = g_hMainWnd;
    intake->scan.progress = AnalyseProgressPort();
    intake->busy.emplace(g_bBusy);
    intake->outputFolder = g_szOutputDir;
    ProducedAdIntake* job = intake.release();
    if (ProgramWorkers().Start(FastCheckThread55, job) == nullptr) delete job;
    added = 1;
  }
  ColourColumns();
  return added;
}

void CAdListDlg::OnListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  ChooseSelectedRow();
}

// Enter and Space choose as the click does; the keys are the page's either way.
void CAdListDlg::OnListReturn(NMHDR*, LRESULT* result) {
  *result = 1;
  ChooseSelectedRow();
}

void CAdListDlg::ChooseSelectedRow() {
  if (g_bBusy || m_playback.IsRunning()) return;
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemChecked(i, i == row);
  const int index = RecordOfRow(row);
  if (index < 0) return;
  SelectAsVoice(index);
  // The user's choice takes the keys on to 播放. A new voice the intake shows when it ends leaves
  // them where the user has them.
  if (m_pView && m_pView->count > 0) m_btnPlay.SetFocus();
}

void CAdListDlg::OnDelete() {
  if (m_list.GetNextItem(-1, LVNI_SELECTED) < 0) {
    MessageBoxA(m_hWnd, "没有选择删除制作的广告", "制作的广告删除", MB_OK);
    return;
  }
  int row = m_list.GetItemCount() - 1;
  while (row >= 0 && !m_list.ItemMatchesState(row, kListChecked)) --row;
  const int index = RecordOfRow(row);
  if (index < 0) return;
  char question[2200];
  std::snprintf(question, sizeof question, "确认删除广告文字%s的记录", g_aTextClips[index].text);
  if (MessageBoxA(m_hWnd, question, "广告制作记录删除", MB_YESNO) != IDYES) return;
  m_list.DeleteItemEx(row, FALSE);
  RemoveRecord(index);
}

void CAdListDlg::RemoveRecord(int index) {
  if (index == m_nViewRecord && m_pView) {
    // The playback reads the view's buffers: it ends before they go.
    StopPlayback();
    m_pView->ClearTrack();
    m_nViewRecord = -1;
  } else if (index < m_nViewRecord) {
    --m_nViewRecord;
  }
  const ClipRecord& clip = g_aTextClips[index].clip;
  // The paths come from the list file: only files of the page's own folders are removed.
  RemoveFileInside(clip.peakIndexPath, ProgramFolderGb() + "/dat");
  RemoveFileInside(clip.pcmCachePath, ProgramFolderGb() + "/pcmdat");
  for (int i = index; i + 1 < g_nTextClips; ++i) g_aTextClips[i] = g_aTextClips[i + 1];
  g_nTextClips = g_nTextClips - 1;
  // Rows keep their numbers until the next load; their records moved up by one.
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    const auto data = static_cast<int>(m_list.GetItemUserData(row));
    if (data > index + 1) m_list.SetItemUserData(row, data - 1);
  }
  SaveRecords();
}
