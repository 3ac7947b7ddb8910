// The clip list: loading the list file, rows and their colours, adding a clip (its scan is in
// ClipPageBaseScan.cpp), choosing a clip by double click, deleting a record.
#include <cstdio>
#include <vector>

#include "audio/Mp3FileInfo.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipFileRemoval.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipText.h"
#include "clips/Mp3ClipScan.h"
#include "clips/WavClipScan.h"
#include "clips/WavHeader.h"
#include "pages/ClipPageBase.h"
#include "pages/ClipScanProgress.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"
#include "platform/display/DropFiles.h"
#include "production/waveview/mydrawview.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"
#include "resources/Orvane/OrvaneIds.h"
#include "skin/paint/SkinColor.h"
#include "util/PathParts.h"

namespace {

constexpr COLORREF kListBack = RGB(30, 96, 246);
constexpr COLORREF kListTextBack = RGB(92, 32, 20);
constexpr COLORREF kListText = RGB(255, 255, 0);
constexpr int kRowGradientStyle = 21;
constexpr int kRowBaseLighten = 71;
constexpr int kDroppedNameMin = 2;
constexpr const char* kAddFilter = "MP3 File (*.MP3)|*.MP3|WAV File (*.WAV)|*.WAV|All files (*.*)|*.*||";
constexpr const char* kAddPattern = "*.MP3;*.WAV";

bool FileOpens(const char* path) {
  return PlatformOpenFile(path, "rb") != nullptr;
}

bool ReadColumnFacts(const char* path, Mp3ColumnFacts* facts) {
  return Mp3ReadFormat(path, &facts->layerIndex, &facts->vbrKind, &facts->versionIndex) == 0;
}

}  // namespace

void CClipPageBase::StyleList() {
  m_list.m_nRowGradientStyle = kRowGradientStyle;
  m_list.m_crRowBase = SkinLightenColor(g_crInterfaceTint, kRowBaseLighten);
  m_list.GetSkinHeader().m_nLook = 1;
  m_list.CreateScrollBars();
  m_list.m_bTallRows = 1;
  m_list.SetExStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.ShowGridLines(TRUE);
  m_list.SetCheckMode(CSkinListCtrl::kOneChecked);
  m_list.EnableEditing(FALSE);
  m_list.SetBkColor(kListBack);
  m_list.SetTextBkColor(kListTextBack);
  m_list.SetTextColor(kListText);
  for (int c = 0; c < kClipColumnCount; ++c) {
    m_list.InsertColumnEx(c, kClipColumns[c].heading, LVCFMT_LEFT, kClipColumns[c].width, c);
  }
}

// Records whose file is gone, or no longer an MP3 file, stay out of the table; the list file
// loses them at the next save.
void CClipPageBase::LoadList() {
  std::vector<Mp3ColumnFacts> facts;
  m_table.Load([&facts](ClipRecord& r) {
    Mp3ColumnFacts f;
    if (!FileOpens(r.path)) return false;
    if (r.kind != kClipWav && !ReadColumnFacts(r.path, &f)) return false;
    facts.push_back(f);
    return true;
  });
  for (int i = 0; i < m_table.Count(); ++i) AppendRow(i, ClipRowOrigin::kLoaded, facts[i]);
  if (m_table.Count() > 0) ApplyColumnColours();
}

void CClipPageBase::AppendRow(int index, ClipRowOrigin origin, const Mp3ColumnFacts& mp3) {
  const ClipRowTexts texts = MakeClipRowTexts(m_table.At(index), index, mp3, origin);
  const int row = m_list.InsertItemEx(LVIF_TEXT | LVIF_PARAM, m_list.GetItemCount(), texts[0].c_str(), 0, 0, 0,
                                      static_cast<LPARAM>(index + 1));
  for (int c = 1; c < kClipColumnCount; ++c) m_list.SetItemTextEx(row, c, texts[c].c_str());
}

void CClipPageBase::ApplyColumnColours() {
  for (int c = 0; c < kClipGradedColumns; ++c) {
    const ClipColumnColours colours = GradedColumnColours(c, g_crThemeText, g_crThemeShade);
    m_list.SetItemTextColor(-1, c, colours.text);
    m_list.SetItemBkColor(-1, c, colours.back);
  }
}

// ---- Adding

void CClipPageBase::OnAddClip() {
  if (g_bBusy || m_bScanning) return;
  CFileDialog dialog(TRUE, kAddPattern, kAddPattern, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kAddFilter, this);
  dialog.m_ofn.lpstrTitle = m_traits.addTitle;
  if (dialog.DoModal() == IDOK) AddClipFile(dialog.GetPathName());
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

void CClipPageBase::OnDropFiles(HDROP drop) {
  if (!g_bBusy && !m_bScanning) {
    const UINT files = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < files; ++i) {
      // Asked for its length first: a path cut to a buffer would name another file.
      std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
      DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      if (path.size() < kDroppedNameMin) continue;
      AddClipFile(path.c_str());
      break;
    }
  }
  DragFinish(drop);
}

void CClipPageBase::AddClipFile(const char* path) {
  if (m_table.Find(path) >= 0) {
    MessageBoxA(m_hWnd, "MP3文件已存在", "MP3文件增加", MB_OK);
    return;
  }
  WavLayout wav;
  const int riffSize = ReadWavLayout(path, &wav);
  // A WAV file the page cannot read as PCM (a float, 24-bit or 32-bit one, one without samples or
  // without a whole format chunk, one named so that holds no WAV data, an empty one among them) still
  // gets its chance as MP3 data; refused there, the user is told which file. Any other file that is
  // no MP3 stays quiet.
  const bool wave =
      riffSize > 10 || riffSize == kWavUnusable || PathExtension(path).CompareNoCase(".wav") == 0;
  const bool read = (riffSize > 10 && AddWav(path, wav)) || AddMp3(path) || !wave;
  if (!read) TellNotReadable(path);
  if (m_table.Count() > 0) ApplyColumnColours();
}

bool CClipPageBase::AddWav(const char* path, const WavLayout& wav) {
  if (m_table.Full()) return true;
  ClipRecord& record = m_table.Fresh();
  if (!FillWavClipRecord(record, path, wav.format, wav.riffSize)) {
    ORV_TRACE_WARN("pages", "%s has a WAV format that cannot be scanned", path);
    return false;
  }
  // The view holds the samples before the last block, and the mix takes them from there: a single
  // block leaves it nothing.
  if (wav.dataBytes <= WavBlockBytes(record.sampleRate, record.channels, record.mode)) {
    ORV_TRACE_WARN("pages", "%s holds less than two blocks of samples", path);
    return false;
  }
  m_scanColumns = Mp3ColumnFacts{};
  StartScan(record, true, nullptr);
  return true;
}

bool CClipPageBase::AddMp3(const char* path) {
  Mp3FileFacts facts;
  if (ReadMp3FileFacts(path, &facts) != 0) return false;
  if (m_table.Full()) return true;
  m_lastTag = m_tagReader.ReadTag(path);
  // Without its first frame the file has nothing to scan; it is not listed.
  Mp3FirstFrame first;
  if (ReadMp3FirstFrame(path, &first) != 0) return false;
  ClipRecord& record = m_table.Fresh();
  if (!FillMp3ClipRecord(record, path, facts, m_lastTag, m_traits.producedKind)) return true;
  m_scanColumns = Mp3ColumnFacts{};
  ReadColumnFacts(path, &m_scanColumns);
  m_scanColumns.vbrKind = facts.vbrKind;
  StartScan(record, false, &first);
  return true;
}

void CClipPageBase::TellNotReadable(const char* path) {
  CString text;
  text.Format("%s\n%s", path, Mp3ProbeFailureText(kMp3NoFrameSync));
  MessageBoxA(m_hWnd, text, "MP3文件增加", MB_OK);
}

// ---- Choosing and deleting

void CClipPageBase::OnDblClkList(NMHDR*, LRESULT* result) {
  *result = 0;
  ChooseSelectedRow();
}

// Enter and Space choose as the double click does; the keys are the page's either way.
void CClipPageBase::OnReturnList(NMHDR*, LRESULT* result) {
  *result = 1;
  ChooseSelectedRow();
}

void CClipPageBase::ChooseSelectedRow() {
  if (g_bBusy || Preview().IsRunning()) return;
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  m_list.SetItemChecked(row, TRUE);
  ShowClip(m_table.Find(m_list.GetItemText(row, kClipPathColumn)));
}

int CClipPageBase::RowToDelete() const {
  for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
    if (m_list.GetCheck(row)) return row;
  }
  return -1;
}

void CClipPageBase::OnDeleteRecord() {
  if (m_list.GetNextItem(-1, LVNI_SELECTED) < 0) {
    MessageBoxA(m_hWnd, "没有选择删除的MP3文件", "MP3记录删除", MB_OK);
    return;
  }
  const int row = RowToDelete();
  if (row < 0) return;
  const int index = m_table.Find(m_list.GetItemText(row, kClipPathColumn));
  if (index < 0) return;
  CString question;
  question.Format("确认删除MP3文件%s记录", m_table.At(index).path);
  if (MessageBoxA(m_hWnd, question, "MP3文件记录删除", MB_YESNO) != IDYES) return;
  if (m_pView && m_strViewPath == m_table.At(index).path) {
    // The player reads the view's tables: it ends before they go.
    Preview().StopAndWait();
    m_pView->ClearTrack();
    m_strViewPath.clear();
  }
  RemoveClipFiles(m_table.At(index));
  m_list.DeleteItemEx(row, FALSE);
  m_table.RemoveAt(index);
  m_table.Save();
}
